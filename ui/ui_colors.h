#pragma once
// The dark-green and gold theme of the window.

#include <QString>

namespace zelvor {

struct UIColors {
    QString bg_main = "#041d16";
    QString bg_panel = "#082f24";
    QString bg_panel_soft = "#0a382b";
    QString bg_field = "#05261d";
    QString bg_field_alt = "#082b20";
    QString bg_button_secondary = "#244d3f";
    QString bg_preview_wrap = "#061f18";
    QString preview_bg = "#f6f6f4";
    QString gold = "#d3a843";
    QString gold_hover = "#e2bb62";
    QString gold_soft = "#e8c66c";
    QString gold_dim = "#9b7b2f";
    QString text_main = "#f3edd9";
    QString text_soft = "#ddd6c1";
    QString text_muted = "#93a89d";
    QString text_dark_on_gold = "#10261d";
    QString border = "#255744";
    QString border_soft = "#2a5e49";
    QString warning = "#ffcf5a";
};

// Active background of secondary buttons and of the inactive stage buttons.
inline const QString SECONDARY_ACTIVE_BG = "#305b4b";

}  // namespace zelvor
