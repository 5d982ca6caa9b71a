#include "ui/ui_style.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPolygonF>

namespace zelvor {

namespace {

bool write_arrow(const QColor& colour, bool up, const QString& path)
{
    QImage image(9, 6, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const QPolygonF triangle = up ? QPolygonF({{0, 6}, {9, 6}, {4.5, 0}}) : QPolygonF({{0, 0}, {9, 0}, {4.5, 6}});
    painter.drawPolygon(triangle);
    painter.end();
    return image.save(path, "PNG");
}

}  // namespace

bool write_arrow_images(const UIColors& colors, const QString& folder)
{
    const QDir dir(folder);
    return write_arrow(QColor(colors.gold_soft), true, dir.filePath("arrow_up.png")) &&
           write_arrow(QColor(colors.gold_soft), false, dir.filePath("arrow_down.png")) &&
           write_arrow(QColor(colors.text_soft), false, dir.filePath("combo_down.png"));
}

QString build_style_sheet(const UIColors& c, const QString& arrow_dir)
{
    const QString arrows = QDir(arrow_dir).absolutePath();
    QString sheet = R"(
QMainWindow, QDialog, QMessageBox { background: @bg_main; }
QWidget { color: @text_soft; font-family: "Segoe UI"; font-size: 9pt; }
QWidget#root { background: @bg_main; }
QFrame[role="card"] { background: @bg_panel; border: 1px solid @border; }
QFrame[role="soft_card"] { background: @bg_panel_soft; border: 1px solid @border_soft; }
QWidget[role="inner"] { background: transparent; border: none; }
QFrame[role="top_bar"] { background: @bg_panel; border: 1px solid @border; }
QFrame[role="status_strip"] { background: @bg_field_alt; border: 1px solid @border_soft; }
QFrame[role="preview_wrap"] { background: @bg_preview_wrap; border: 1px solid @border; }
QFrame[role="preview_inner"] { background: @bg_preview_wrap; border: none; }
QGraphicsView[role="preview"] { background: @preview_bg; border: none; }
QScrollArea[role="form_canvas"], QScrollArea[role="form_canvas"] > QWidget { background: @bg_panel; border: none; }
QLabel { background: transparent; border: none; }
QLabel[role="brand"] { color: @gold_soft; font-size: 16pt; }
QLabel[role="status"] { color: @gold_soft; font-family: "Consolas"; font-size: 11pt; font-weight: bold; padding: 9px 14px; }
QLabel[role="card_title"] { color: @text_main; font-family: "Segoe UI Semibold"; font-size: 12pt; font-weight: 600; }
QLabel[role="section_title"] { color: @gold; font-family: "Segoe UI Semibold"; font-size: 11pt; font-weight: 600; }
QLabel[role="field_label"] { color: @text_soft; font-size: 9pt; }
QLabel[role="muted"] { color: @text_muted; font-size: 8pt; }
QLabel[role="muted"][alert="true"] { color: @warning; }
QLineEdit { background: @bg_field; color: @text_main; border: 1px solid @border_soft; font-size: 10pt;
            padding: 3px 4px; selection-background-color: @border; selection-color: @text_main; }
QLineEdit:focus { border: 1px solid @gold; }
QComboBox { background: @bg_field; color: @text_main; border: 1px solid @border_soft; padding: 4px;
            selection-background-color: @bg_field; selection-color: @text_main; }
QComboBox:focus { border: 1px solid @border_soft; }
QComboBox::drop-down { border: none; width: 20px; }
QComboBox::down-arrow { image: url(@arrows/combo_down.png); }
QComboBox QAbstractItemView { background: @bg_field; color: @text_main; border: 1px solid @border_soft;
                              selection-background-color: @bg_button_secondary; selection-color: @text_main; }
QPushButton { background: @bg_button_secondary; color: @text_main; border: 1px solid @border_soft;
              padding: 6px 14px; font-family: "Segoe UI Semibold"; font-weight: 600; }
QPushButton:hover, QPushButton:pressed { background: @secondary_active; }
QMessageBox QPushButton:default { border: 1px solid @gold; }
QPushButton[role="primary"] { background: @gold; color: @text_dark_on_gold; border: none; padding: 8px 12px;
                              font-size: 9pt; }
QPushButton[role="primary"]:hover, QPushButton[role="primary"]:pressed { background: @gold_hover; color: @text_dark_on_gold; }
QPushButton[role="primary"]:disabled { color: @text_muted; }
QPushButton[role="secondary"] { background: @bg_button_secondary; color: @text_main; border: 1px solid @border_soft;
                                padding: 7px 10px; font-size: 8pt; }
QPushButton[role="secondary"]:hover, QPushButton[role="secondary"]:pressed { background: @secondary_active; color: @text_main; }
QPushButton[role="secondary"][stageActive="true"] { background: @gold; color: @text_dark_on_gold; border: 1px solid @gold; }
QPushButton[role="secondary"][stageActive="true"]:hover,
QPushButton[role="secondary"][stageActive="true"]:pressed { background: @gold_hover; color: @text_dark_on_gold; }
QScrollBar:vertical { background: @bg_panel; border: 1px solid @border; width: 16px; margin: 16px 0 16px 0; }
QScrollBar::handle:vertical { background: @bg_panel_soft; border: 1px solid @border; min-height: 28px; }
QScrollBar::add-line:vertical { background: @bg_panel_soft; border: 1px solid @border; height: 16px;
                                subcontrol-position: bottom; subcontrol-origin: margin; }
QScrollBar::sub-line:vertical { background: @bg_panel_soft; border: 1px solid @border; height: 16px;
                                subcontrol-position: top; subcontrol-origin: margin; }
QScrollBar::up-arrow:vertical { image: url(@arrows/arrow_up.png); }
QScrollBar::down-arrow:vertical { image: url(@arrows/arrow_down.png); }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }
QProgressBar { background: @bg_field; color: @text_main; border: 1px solid @border_soft; text-align: center; }
QProgressBar::chunk { background: @gold; }
QTableView { background: @bg_field; alternate-background-color: @bg_field_alt; color: @text_main;
             gridline-color: @border; border: 1px solid @border_soft;
             selection-background-color: @gold_dim; selection-color: @text_main; }
QScrollBar:horizontal { background: @bg_panel; border: 1px solid @border; height: 14px; margin: 0; }
QScrollBar::handle:horizontal { background: @bg_panel_soft; border: 1px solid @border; min-width: 28px; }
QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0; border: none; }
QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: none; }
QHeaderView::section { background: @bg_panel_soft; color: @gold_soft; border: none; border-right: 1px solid @border;
                       border-bottom: 1px solid @border; padding: 4px 6px; font-family: "Segoe UI Semibold"; }
QDateEdit { background: @bg_field; color: @text_main; border: 1px solid @border_soft; padding: 3px 4px; }
QDateEdit:disabled, QComboBox:disabled { color: @text_muted; }
QCheckBox { color: @text_soft; spacing: 6px; }
QToolTip { background: @bg_panel_soft; color: @text_main; border: 1px solid @border_soft; }
)";
    const std::pair<const char*, QString> names[] = {
        {"@bg_main", c.bg_main},
        {"@bg_panel_soft", c.bg_panel_soft},
        {"@bg_panel", c.bg_panel},
        {"@bg_field_alt", c.bg_field_alt},
        {"@bg_field", c.bg_field},
        {"@bg_button_secondary", c.bg_button_secondary},
        {"@bg_preview_wrap", c.bg_preview_wrap},
        {"@preview_bg", c.preview_bg},
        {"@gold_hover", c.gold_hover},
        {"@gold_soft", c.gold_soft},
        {"@gold_dim", c.gold_dim},
        {"@gold", c.gold},
        {"@text_main", c.text_main},
        {"@text_soft", c.text_soft},
        {"@text_muted", c.text_muted},
        {"@text_dark_on_gold", c.text_dark_on_gold},
        {"@border_soft", c.border_soft},
        {"@border", c.border},
        {"@warning", c.warning},
        {"@secondary_active", SECONDARY_ACTIVE_BG},
        {"@arrows", arrows},
    };
    // Longer names first where one is the prefix of another (bg_panel_soft before bg_panel).
    for (const auto& [name, value] : names)
        sheet.replace(QString::fromLatin1(name), value);
    return sheet;
}

}  // namespace zelvor
