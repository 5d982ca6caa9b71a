#pragma once
// The print paths' ends as the register records them, said the same way by each.

#include "app/sscc_register.h"
#include "storage/app_state.h"

#include <string>
#include <vector>

namespace zelvor {

// The output is in place: the pallets "wydrukowana". When the register can't
// record it, UserError that says what was output (`written`, e.g. "PDF został
// zapisany w pliku …") and that its SSCCs stay reserved, counted as issued.
void record_output_complete(RegisteredJob* job, const std::string& written);

// Nothing was output; the failure being handled goes on, so a register that
// can't record the release only leaves the reservation (counted as issued).
void release_reservation_after_failure(RegisteredJob* job) noexcept;

}  // namespace zelvor
