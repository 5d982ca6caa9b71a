#pragma once
// The real main window on the offscreen platform, with the message boxes, the
// file dialog and the system viewer replaced by a recorder.

#include "storage/data_dir.h"
#include "support/test_support.h"
#include "ui/gs1_app.h"
#include "ui/taken_range_box.h"

#include <QApplication>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QElapsedTimer>
#include <QThread>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zelvor::test {

// Runs the event loop until `condition` holds or `timeout_ms` passed.
inline bool wait_until(const std::function<bool()>& condition, int timeout_ms)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is asked again on every round and once more at the end, so it must have no
    // side effects. The short sleep keeps the loop from taking a whole processor.
    while (!condition() && timer.elapsed() < timeout_ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return condition();
}

inline void ensure_widget_application()
{
    // The global environment and each WindowTest both call this; the first call makes the
    // application and later ones leave it alone.
    if (QCoreApplication::instance() != nullptr)
        return;
    // QApplication keeps references to argc and argv, so they must live as long as it does; as
    // plain locals they would be gone on return.
    static int argc = 1;
    static char name[] = "test_ui";
    static char* argv[] = {name, nullptr};
    static QApplication* application = new QApplication(argc, argv);
    (void)application;
}

class WidgetApplicationEnvironment : public testing::Environment {
public:
    void SetUp() override { ensure_widget_application(); }
};

// An inline variable exists once in a program however many sources include this header, so the
// environment is added once, before main.
inline const bool widget_application_environment_added =
    (testing::AddGlobalTestEnvironment(new WidgetApplicationEnvironment), true);

struct ShownBox {
    std::string kind;  // "error", "warning", "information", "question"
    QString title;
    QString text;
};

class RecordingServices : public UiServices {
public:
    void show_error(QWidget*, const QString& title, const QString& text) override { boxes.push_back({"error", title, text}); }
    void show_warning(QWidget*, const QString& title, const QString& text) override
    {
        boxes.push_back({"warning", title, text});
    }
    void show_information(QWidget*, const QString& title, const QString& text) override
    {
        boxes.push_back({"information", title, text});
    }
    bool confirm(QWidget*, const QString& title, const QString& text, const QString& accept) override
    {
        boxes.push_back({"question", title, text + " [" + accept + "]"});
        return confirm_answer;
    }
    TakenRangeChoice ask_taken_range(QWidget*, const QString& text) override
    {
        boxes.push_back({"question", QString::fromUtf8(TAKEN_RANGE_BOX_TITLE), text});
        return taken_range_answer;
    }
    std::optional<QString> choose_profile_file(QWidget*, const QString& start_folder) override
    {
        dialog_folders.push_back(start_folder);
        return next_file;
    }
    bool open_with_system_viewer(const QString& path) override
    {
        opened.push_back(path);
        return viewer_works;
    }

    std::vector<ShownBox> boxes;
    std::optional<QString> next_file;
    std::vector<QString> dialog_folders;  // where each profile dialog opened
    bool confirm_answer = true;
    // The operator's answer when the SSCCs of a print are issued already.
    TakenRangeChoice taken_range_answer = TakenRangeChoice::cancel;
    std::vector<QString> opened;
    bool viewer_works = true;
};

// A window on a fresh data directory, its PDF in that directory.
class WindowTest : public testing::Test {
protected:
    void SetUp() override { ensure_widget_application(); }

    // A second call opens a new window on the same directory, so it meets the data the first one
    // left. An empty output path is filled in to keep the PDF in that directory.
    GS1App& open(PrintSettings settings = {})
    {
        if (settings.output_path.isEmpty())
            settings.output_path = pdf_path();
        window_ = std::make_unique<GS1App>(paths(), services_, settings);
        window_->show();
        return *window_;
    }
    DataPaths paths() const { return make_data_paths(data_.path(), data_.file("program")); }
    QString pdf_path() const { return data_.file("gs1_labels_print.pdf"); }

    template <typename T>
    T* find(const QString& name)
    {
        T* widget = window_->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    QLineEdit* entry(const char* key) { return find<QLineEdit>(QString("entry_") + key); }
    QLabel* row_label(const char* key) { return find<QLabel>(QString("label_") + key); }
    // The click lands where the button is drawn, so the window is first laid
    // out as the event loop would have done before an operator's click.
    void click(const char* name)
    {
        QCoreApplication::processEvents();
        QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton);
    }
    // Types over the field's text as an operator would.
    void type_into(const char* key, const QString& text)
    {
        QLineEdit* field = entry(key);
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }
    void choose(const char* combo_name, const QString& text)
    {
        auto* combo = find<QComboBox>(combo_name);
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    bool row_visible(const char* key) { return entry(key)->isVisibleTo(window_.get()); }
    void wait_for_pdf_run_end()
    {
        EXPECT_TRUE(wait_until([this] { return !window_->print_action().pdf_running(); }, 60000));
        QCoreApplication::processEvents();
    }

    // Members are destroyed in reverse order, so the window goes first, while its services and
    // directory still exist.
    TempDataDir data_;
    RecordingServices services_;
    std::unique_ptr<GS1App> window_;
};

}  // namespace zelvor::test
