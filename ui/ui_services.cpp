#include "ui/ui_services.h"

#include "catalog/profile_import.h"
#include "ui/taken_range_box.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace zelvor {

void DesktopServices::show_error(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::critical(parent, title, text);
}

void DesktopServices::show_warning(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::warning(parent, title, text);
}

void DesktopServices::show_information(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::information(parent, title, text);
}

bool DesktopServices::confirm(QWidget* parent, const QString& title, const QString& text, const QString& accept)
{
    // Buttons of the program's own words: Qt's standard ones would read "Yes" and "No".
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton(accept, QMessageBox::AcceptRole);
    box.addButton("Anuluj", QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.exec();
    return box.clickedButton() == yes;
}

TakenRangeChoice DesktopServices::ask_taken_range(QWidget* parent, const QString& text)
{
    return ask_with_taken_range_box(parent, text);
}

std::optional<QString> DesktopServices::choose_profile_file(QWidget* parent, const QString& start_folder)
{
    const QString filter = QString::fromUtf8(PROFILE_FILE_TYPE) + ";;" + QString::fromUtf8(ALL_FILES_TYPE);
    const QString file = QFileDialog::getOpenFileName(parent, QString::fromUtf8(PROFILE_IMPORT_DIALOG_TITLE),
                                                      start_folder, filter);
    if (file.isEmpty())
        return std::nullopt;
    return file;
}

bool DesktopServices::open_with_system_viewer(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool opens_pdf_with_system_viewer()
{
#ifdef Q_OS_WIN
    return true;
#else
    return false;
#endif
}

}  // namespace zelvor
