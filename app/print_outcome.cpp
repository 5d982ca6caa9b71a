#include "app/print_outcome.h"


namespace zelvor {

void record_output_complete(RegisteredJob* job, const std::string& written)
{
    if (job == nullptr)
        return;
    try {
        job->output_complete();
    } catch (const std::exception& error) {
        throw UserError(written + ", ale rejestr SSCC nie zapisał, że palety wydrukowano: " + error.what() +
                        " Numery SSCC tego zadania zostają zarezerwowane i liczą się jako wydane.");
    }
}

void release_reservation_after_failure(RegisteredJob* job) noexcept
{
    if (job == nullptr)
        return;
    try {
        job->release();
    } catch (...) {
        // The reservation stays and counts as issued: never a duplicate, at worst a gap.
    }
}

}  // namespace zelvor
