#pragma once
// The symbols of a ZPL format read back before it goes out, as the PDF reads
// its own: the label drawn as the printer draws it from the format (the
// picture, then each symbol's bars at its whole-dot modules, bar height and
// turn) and every symbol decoded from that drawing.

#include "core/gs1_core.h"
#include "render/zpl/zpl_graphic.h"
#include "render/zpl/zpl_label_plan.h"

#include <QImage>

namespace zelvor {

// The whole label, width_dots × height_dots, black dots on white: `picture`
// (the plan's background) at its origin and the bars of every symbol over it. Format_RGB888.
QImage zpl_printed_label(const ZplLabelPlan& plan, const OneBitPicture& picture);

// Decodes every symbol of the plan from zpl_printed_label; UserError with the
// PDF's message ("Etykieta palety N, kod „…”: nie daje się odczytać z wydruku.")
// for one that does not read or reads otherwise.
void read_back_zpl_label(const ZplLabelPlan& plan, const OneBitPicture& picture, const GeneratedLabel& label);

}  // namespace zelvor
