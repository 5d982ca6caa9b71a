#pragma once
// The run-time state the window works on: the AppState below the window and
// the observable texts its widgets show. Every write of a form value or of the
// recipient selection reaches AppState inside the write.

#include "app/window_texts.h"
#include "storage/app_state.h"
#include "ui/observable_text.h"

#include <QImage>

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace zelvor {

class WindowState {
public:
    explicit WindowState(AppState state);
    WindowState(const WindowState&) = delete;
    WindowState& operator=(const WindowState&) = delete;

    AppState app;
    QImage logo;  // 149 x 149 with transparency, or null

    ObservableText recipient_var;
    ObservableText print_mode_var{"System / PDF"};
    ObservableText header_status_var;
    ObservableText validation_status_line;
    ObservableText validation_code_1;
    ObservableText validation_code_2;
    ObservableText validation_sscc;
    ObservableText validation_status;
    // GS1 size check of the current layout's symbols after "Generuj"; empty before.
    ObservableText validation_gs1_sizes;
    // GS1 rule check of the form's batch and the layout's symbols after "Generuj"; empty before.
    ObservableText validation_gs1_rules;
    // The SSCC register's line: the next free serial of the form's prefix, how
    // many remain when few do, or why the register can't be used.
    ObservableText validation_sscc_register;

    ObservableText& var(std::string_view key);          // one of the twelve form values
    ObservableText& text_var(std::string_view key);     // one of the eleven layout texts

    FormValues capture_form() const;
    // Writes each value the state holds, in the form's order; others keep theirs.
    void apply_form(const FormValues& values);
    void show_validation(const ValidationTexts& texts);

private:
    std::map<std::string, std::unique_ptr<ObservableText>, std::less<>> vars_;
    std::map<std::string, std::unique_ptr<ObservableText>, std::less<>> text_vars_;
};

}  // namespace zelvor
