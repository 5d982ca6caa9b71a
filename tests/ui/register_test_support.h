#pragma once
// The window against the SSCC register of its data directory: prints that
// issue SSCCs, and the register as another station would change it.

#include "app/print_journal.h"
#include "app/sscc_register.h"
#include "core/gs1_core.h"
#include "ui_test_support.h"

#include <QFile>

#include <string>
#include <vector>

namespace zelvor::test {

inline constexpr const char* TEST_PREFIX = "0590111122220";

inline std::string sscc_of(std::int64_t serial)
{
    return build_sscc_18(TEST_PREFIX, serial);
}

class RegisterWindowTest : public WindowTest {
protected:
    // "Generuj PDF" and the run to its end.
    void print_pdf()
    {
        click("print_button");
        wait_for_pdf_run_end();
    }
    std::vector<JobSummary> jobs() { return journal_jobs(window_->state().app); }
    QString sscc_start() { return entry("sscc_start")->text(); }
    QString register_line() { return find<QLabel>("validation_sscc_register")->text(); }
    std::vector<ShownBox> boxes_of_kind(const std::string& kind) const
    {
        std::vector<ShownBox> found;
        for (const ShownBox& box : services_.boxes)
            if (box.kind == kind)
                found.push_back(box);
        return found;
    }
    // Serials first.. of the test prefix issued by another station, as if printed meanwhile.
    void issue_elsewhere(std::int64_t first, std::int64_t count)
    {
        const std::unique_ptr<Journal> other = Journal::open(journal_path(paths()));
        BatchReservationRequest request;
        request.header.station = "stanowisko-2";
        request.header.recipient = "Molkerei Kelvardin eG";
        request.header.batch = "07";
        request.header.mode = JobMode::pdf;
        request.header.output = "inny.pdf";
        request.range = {TEST_PREFIX, first, count};
        request.codes = [](const std::string&) { return std::vector<std::string>{}; };
        const BatchReservation reserved = other->reserve_batch(request);
        ASSERT_NE(reserved.job_id, 0);
        other->finish_job(reserved.job_id, {{1, static_cast<int>(count), PalletState::printed}});
    }
    QString journal_file() const { return journal_path(paths()); }
};

}  // namespace zelvor::test
