#pragma once
// A Zebra job through a system print queue (a printer on USB, or shared by
// another machine): the queue's own state asked first, then every format in
// one raw spooler job named after the batch. A queue gives no printer replies:
// the labels are handed to it, not confirmed.

#include "app/zebra_job.h"

#include <QString>

#include <string>
#include <vector>

namespace zelvor {

// Refused while the queue is paused, offline or takes no jobs; every outcome is in the report.
ZebraJobReport run_queue_job(const std::vector<GeneratedLabel>& labels, const ZplFormatMaker& make_format,
                             const QString& queue, const ZebraJobOptions& options);

// What "Sprawdź drukarkę" shows of a queue: "kolejka gotowa", "kolejka wstrzymana", ..., and its waiting jobs.
std::string print_queue_check_words(const QString& queue);

}  // namespace zelvor
