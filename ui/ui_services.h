#pragma once
// What the window asks of the desktop: message boxes, the file dialog and the
// system's viewer. Tests put a recording stand-in in their place.

#include <QString>
#include <QWidget>

#include <optional>

namespace zelvor {

enum class TakenRangeChoice;  // app/sscc_register.h

class UiServices {
public:
    virtual ~UiServices() = default;
    virtual void show_error(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void show_warning(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void show_information(QWidget* parent, const QString& title, const QString& text) = 0;
    // True when the operator takes the action `accept` names, false for "Anuluj".
    virtual bool confirm(QWidget* parent, const QString& title, const QString& text, const QString& accept) = 0;
    // The question before a print whose SSCCs are issued already (ui/taken_range_box.h): the facts in `text`.
    virtual TakenRangeChoice ask_taken_range(QWidget* parent, const QString& text) = 0;
    // The chosen file, or nothing when the operator cancels; the dialog opens in `start_folder`.
    virtual std::optional<QString> choose_profile_file(QWidget* parent, const QString& start_folder) = 0;
    // Opens a file with the system's default application; false when that fails.
    virtual bool open_with_system_viewer(const QString& path) = 0;
};

// Modal boxes, the toolkit's file dialog and the desktop's default handler.
class DesktopServices : public UiServices {
public:
    void show_error(QWidget* parent, const QString& title, const QString& text) override;
    void show_warning(QWidget* parent, const QString& title, const QString& text) override;
    void show_information(QWidget* parent, const QString& title, const QString& text) override;
    bool confirm(QWidget* parent, const QString& title, const QString& text, const QString& accept) override;
    TakenRangeChoice ask_taken_range(QWidget* parent, const QString& text) override;
    std::optional<QString> choose_profile_file(QWidget* parent, const QString& start_folder) override;
    bool open_with_system_viewer(const QString& path) override;
};

// True where the PDF is opened with the system's viewer (Windows).
bool opens_pdf_with_system_viewer();

}  // namespace zelvor
