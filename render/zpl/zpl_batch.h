#pragma once
// The formats of a batch made by a few workers at once and handed on strictly
// in pallet order (render/ordered_work.h), so memory stays flat however long
// the batch.

#include "core/gs1_core.h"
#include "render/zpl/zpl_formats.h"

#include <functional>
#include <string>
#include <vector>

namespace zelvor {

// Makes the format of every label on `worker_count` workers (0: one per core,
// as ordered_worker_count counts them), at most two per worker ahead of
// `on_format`, which gets each (index from 0) on the calling thread in order. UserError "Nie udało się przygotować etykiety
// N z M: …" for a label that can't be made; whatever `on_format` throws ends
// the run as well. Nothing is made after the failing label.
void make_zpl_formats(const std::vector<GeneratedLabel>& labels, const ZplFormatMaker& make, int worker_count,
                      const std::function<void(int, const std::string&)>& on_format);

}  // namespace zelvor
