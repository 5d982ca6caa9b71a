#pragma once
// The widget factory of the themed window: cards, titles, labels, entries,
// combo boxes and buttons with their roles in the one style sheet.

#include "ui/observable_text.h"
#include "ui/ui_colors.h"
#include "ui/wheel_routing.h"

#include <QComboBox>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

namespace zelvor {

struct Card {
    QFrame* outer = nullptr;
    QWidget* inner = nullptr;  // receives the content; padded inside the ring
};

enum class CardStyle { panel, soft };

class UIBuilder {
public:
    // Sets up the style sheet (and its arrow images) for the whole application.
    explicit UIBuilder(QMainWindow* window, UIColors colors = {});

    const UIColors& colors() const { return colors_; }
    QMainWindow* window() const { return window_; }

    Card make_card(QWidget* parent, CardStyle style = CardStyle::panel, int padx = 12, int pady = 12);
    QLabel* make_section_title(QWidget* parent, const QString& text);
    QLabel* make_card_title(QWidget* parent, const QString& text);
    QLabel* make_field_label(QWidget* parent, const QString& text);
    QLabel* make_muted_label(QWidget* parent, const QString& text);
    QLabel* make_muted_label(QWidget* parent, ObservableText& text);
    QLineEdit* make_entry(QWidget* parent, ObservableText& text, int width = 28);
    QComboBox* make_combobox(QWidget* parent, ObservableText& text, const QStringList& values = {},
                             std::function<void()> chosen = {}, int width = 28);
    QPushButton* make_primary_button(QWidget* parent, const QString& text, std::function<void()> command);
    QPushButton* make_secondary_button(QWidget* parent, const QString& text, std::function<void()> command);

    // The top bar: brand and the status strip showing `status`.
    QFrame* make_top_bar(QWidget* parent, ObservableText& status);
    QLabel* status_label() const { return status_label_; }

    void bind_mousewheel_area(QWidget* widget, WheelHandler callback);
    WheelRouter& wheel_router() { return wheel_router_; }

    // Named widgets of the built window.
    QHash<QString, QWidget*> widgets;

private:
    QMainWindow* window_;
    UIColors colors_;
    QTemporaryDir arrow_dir_;
    QLabel* status_label_ = nullptr;
    WheelRouter wheel_router_;
};

}  // namespace zelvor
