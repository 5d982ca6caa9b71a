#pragma once
// Two-way binding of widgets to observable texts. A widget's own edit is
// written into the text without echoing back into the widget.

#include "ui/observable_text.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <functional>

namespace zelvor {

void bind_text(QLineEdit* entry, ObservableText& text);
void bind_text(QLabel* label, ObservableText& text);
// `chosen` runs after the operator picked a value and the text holds it;
// writes of the program show in the box without running it.
void bind_text(QComboBox* combo, ObservableText& text, std::function<void()> chosen = {});

}  // namespace zelvor
