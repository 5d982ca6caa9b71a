#pragma once
// Labels as ZPL II formats for a thermal label printer: every GS1-128 symbol a
// native ^BC field, everything else of the label one one-bit ^GFA picture.

#include "core/gs1_core.h"
#include "render/print_context.h"
#include "render/zpl/zpl_label_plan.h"
#include "render/zpl/zpl_label_settings.h"

#include <QImage>

#include <functional>
#include <string>

namespace zelvor {

// The ZPL format (^XA … ^XZ) of one pallet's label, bound to one print context; safe to call from several threads at once.
using ZplFormatMaker = std::function<std::string(const GeneratedLabel&)>;

// UserError at once for settings out of range (check_zpl_label_settings); each
// call UserError for a label the print renderers can't draw or whose symbol
// doesn't fit its box at this resolution. The first call reads its label's
// symbols back as the printer draws them (read_back_zpl_label) and fails with
// the PDF's message for one that does not read; no format is made before.
ZplFormatMaker make_zpl_format_maker(PrintContext context, const ZplLabelSettings& settings);

// The label of `plan` as the printer gets it besides its symbols: the drawing
// with the symbols left out, each colour that is not near white as black, at
// the drawing's size (place it at plan.label_origin). Format_RGB32.
QImage zpl_background_raster(const ZplLabelPlan& plan);

// The format of one planned label, its picture painted whole.
std::string zpl_label_format(const ZplLabelPlan& plan, const ZplLabelSettings& settings);
// The same with its picture given (zpl_background_raster thresholded, at the plan's drawing size).
std::string zpl_label_format(const ZplLabelPlan& plan, const ZplLabelSettings& settings,
                             const OneBitPicture& picture);

}  // namespace zelvor
