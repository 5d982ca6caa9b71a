#include "ui/zebra_job_runner.h"

namespace zelvor {

void ZebraJobRunner::start_job(ZebraRunSnapshot snapshot, ZebraTimeouts timeouts)
{
    start([this, snapshot = std::move(snapshot), timeouts] {
        ZebraJobOptions options;
        options.timeouts = timeouts;
        options.cancelled = [this] { return cancel_requested_.load(); };
        options.progress = [this](int done, int total) { report_progress(done, total); };
        ZebraJobReport report;
        try {
            report = send_zebra_run(snapshot, options);
        } catch (const std::exception& error) {
            report.end = ZebraJobReport::End::failed;
            report.message = error.what();
        }
        const int end = static_cast<int>(report.end);
        const QString message = QString::fromStdString(report.message);
        finish([this, end, message] { emit job_ended(end, message); });
    });
}

void ZebraJobRunner::start_check(PrinterAddress address, ZebraTimeouts timeouts, bool status_check)
{
    start([this, address = std::move(address), timeouts, status_check] {
        const QString words = QString::fromStdString(check_printer(address, timeouts, status_check).words);
        finish([this, words] { emit check_ended(words); });
    });
}

}  // namespace zelvor
