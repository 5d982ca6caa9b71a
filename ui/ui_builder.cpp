#include "ui/ui_builder.h"

#include "render/system_fonts.h"
#include "ui/text_binding.h"
#include "ui/ui_style.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zelvor {

namespace {

void set_width_in_characters(QWidget* widget, int width)
{
    widget->setMinimumWidth(widget->fontMetrics().averageCharWidth() * width / 2);
}

QLabel* make_label(QWidget* parent, const QString& text, const char* role)
{
    auto* label = new QLabel(text, parent);
    label->setProperty("role", role);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

UIBuilder::UIBuilder(QMainWindow* window, UIColors colors) : window_(window), colors_(std::move(colors))
{
    install_font_fallbacks();
    const QString arrows = arrow_dir_.isValid() && write_arrow_images(colors_, arrow_dir_.path()) ? arrow_dir_.path()
                                                                                                   : QString();
    qApp->setStyleSheet(build_style_sheet(colors_, arrows));
}

Card UIBuilder::make_card(QWidget* parent, CardStyle style, int padx, int pady)
{
    Card card;
    card.outer = new QFrame(parent);
    card.outer->setProperty("role", style == CardStyle::panel ? "card" : "soft_card");
    auto* layout = new QVBoxLayout(card.outer);
    // One pixel of the frame is the ring.
    layout->setContentsMargins(padx + 1, pady + 1, padx + 1, pady + 1);
    card.inner = new QWidget(card.outer);
    card.inner->setProperty("role", "inner");
    layout->addWidget(card.inner);
    return card;
}

QLabel* UIBuilder::make_section_title(QWidget* parent, const QString& text)
{
    return make_label(parent, text, "section_title");
}

QLabel* UIBuilder::make_card_title(QWidget* parent, const QString& text)
{
    return make_label(parent, text, "card_title");
}

QLabel* UIBuilder::make_field_label(QWidget* parent, const QString& text)
{
    return make_label(parent, text, "field_label");
}

QLabel* UIBuilder::make_muted_label(QWidget* parent, const QString& text)
{
    // Lines break only where the text has a line break.
    return make_label(parent, text, "muted");
}

QLabel* UIBuilder::make_muted_label(QWidget* parent, ObservableText& text)
{
    QLabel* label = make_label(parent, text.value(), "muted");
    bind_text(label, text);
    return label;
}

QLineEdit* UIBuilder::make_entry(QWidget* parent, ObservableText& text, int width)
{
    auto* entry = new QLineEdit(parent);
    set_width_in_characters(entry, width);
    bind_text(entry, text);
    return entry;
}

QComboBox* UIBuilder::make_combobox(QWidget* parent, ObservableText& text, const QStringList& values,
                                    std::function<void()> chosen, int width)
{
    auto* combo = new QComboBox(parent);
    combo->setEditable(false);
    combo->addItems(values);
    set_width_in_characters(combo, width);
    bind_text(combo, text, std::move(chosen));
    return combo;
}

QPushButton* UIBuilder::make_primary_button(QWidget* parent, const QString& text, std::function<void()> command)
{
    auto* button = new QPushButton(text, parent);
    button->setProperty("role", "primary");
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoDefault(false);
    if (command)
        QObject::connect(button, &QPushButton::clicked, button, [command] { command(); });
    return button;
}

QPushButton* UIBuilder::make_secondary_button(QWidget* parent, const QString& text, std::function<void()> command)
{
    auto* button = new QPushButton(text, parent);
    button->setProperty("role", "secondary");
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoDefault(false);
    if (command)
        QObject::connect(button, &QPushButton::clicked, button, [command] { command(); });
    return button;
}

QFrame* UIBuilder::make_top_bar(QWidget* parent, ObservableText& status)
{
    auto* bar = new QFrame(parent);
    bar->setProperty("role", "top_bar");
    auto* grid = new QGridLayout(bar);
    grid->setContentsMargins(15, 11, 15, 11);
    grid->setHorizontalSpacing(14);
    grid->addWidget(make_label(bar, "ZELVOR", "brand"), 0, 0);
    auto* strip = new QFrame(bar);
    strip->setProperty("role", "status_strip");
    auto* strip_layout = new QHBoxLayout(strip);
    strip_layout->setContentsMargins(1, 1, 1, 1);
    status_label_ = make_label(strip, status.value(), "status");
    status_label_->setObjectName("header_status");
    bind_text(status_label_, status);
    strip_layout->addWidget(status_label_);
    grid->addWidget(strip, 0, 1);
    grid->setColumnStretch(1, 1);
    return bar;
}

void UIBuilder::bind_mousewheel_area(QWidget* widget, WheelHandler callback)
{
    wheel_router_.bind_area(widget, std::move(callback));
}

}  // namespace zelvor
