#include "ui/text_binding.h"

#include <memory>

namespace zelvor {

namespace {

void show_in_combo(QComboBox* combo, const QString& value)
{
    combo->setCurrentIndex(combo->findText(value, Qt::MatchExactly));
}

}  // namespace

void bind_text(QLineEdit* entry, ObservableText& text)
{
    auto editing = std::make_shared<bool>(false);
    entry->setText(text.value());
    QObject::connect(entry, &QLineEdit::textEdited, &text, [editing, &text](const QString& value) {
        *editing = true;
        text.set(value);
        *editing = false;
    });
    QObject::connect(&text, &ObservableText::changed, entry, [editing, entry](const QString& value) {
        if (!*editing && entry->text() != value)
            entry->setText(value);
    });
}

void bind_text(QLabel* label, ObservableText& text)
{
    label->setText(text.value());
    QObject::connect(&text, &ObservableText::changed, label, &QLabel::setText);
}

void bind_text(QComboBox* combo, ObservableText& text, std::function<void()> chosen)
{
    auto choosing = std::make_shared<bool>(false);
    show_in_combo(combo, text.value());
    QObject::connect(combo, &QComboBox::activated, &text, [choosing, combo, &text, chosen](int index) {
        *choosing = true;
        text.set(combo->itemText(index));
        *choosing = false;
        if (chosen)
            chosen();
    });
    QObject::connect(&text, &ObservableText::changed, combo, [choosing, combo](const QString& value) {
        if (!*choosing)
            show_in_combo(combo, value);
    });
}

}  // namespace zelvor
