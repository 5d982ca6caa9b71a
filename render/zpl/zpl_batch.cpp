#include "render/zpl/zpl_batch.h"

#include "core/user_error.h"
#include "render/ordered_work.h"

namespace zelvor {

void make_zpl_formats(const std::vector<GeneratedLabel>& labels, const ZplFormatMaker& make, int worker_count,
                      const std::function<void(int, const std::string&)>& on_format)
{
    const int total = static_cast<int>(labels.size());
    if (total == 0)
        return;
    OrderedWork<std::string> formats(total, worker_count, [&] {
        return [&](int index) { return make(labels[static_cast<std::size_t>(index)]); };
    });
    for (int index = 0; index < total; ++index) {
        const OrderedItem<std::string> made = formats.take_next();
        if (made.error)
            throw UserError("Nie udało się przygotować etykiety " + std::to_string(index + 1) + " z " +
                            std::to_string(total) + ": " + *made.error);
        on_format(index, made.result);
    }
}

}  // namespace zelvor
