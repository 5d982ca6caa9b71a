#pragma once
// The run-time state a benchmark starts from, made as the programs make it:
// start-up on a fresh data folder, the recipient selected as the window selects
// it, the pallet count written into the form.

#include "app/current_recipient.h"
#include "app/startup.h"
#include "storage/data_dir.h"

#include <optional>
#include <string>

namespace zelvor::bench {

inline constexpr const char* KELVARDIN = "Molkerei Kelvardin eG";

// Nothing when no recipient of that name exists. `base_dir`: the program's own
// files (logo, shipped profiles); empty for none.
inline std::optional<AppState> state_with_recipient(const QString& data_dir, const QString& base_dir,
                                                    const std::string& recipient, int pallets)
{
    AppState state = start_up(make_data_paths(data_dir, base_dir));
    if (!select_recipient(state, recipient))
        return std::nullopt;
    write_form_value(state, "pallets", std::to_string(pallets));
    return state;
}

}  // namespace zelvor::bench
