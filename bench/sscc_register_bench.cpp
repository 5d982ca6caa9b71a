// The SSCC register at the size of years of printing: 1,000,000 issued SSCCs
// (1,000 jobs of 1,000 pallets) made by the benchmark itself, then
//   - a 1,000-pallet job reserved and marked, as a print does it (the
//     element strings taken from one real label drawing, the end recorded
//     through a connection of its own) and as the register alone does it;
//   - the check of a 10,000-pallet range and the next free serial;
//   - the whole register as the journal's CSV;
//   - the register's first open in a process, with its integrity check;
//   - bytes on disk per issued SSCC.
// Run on two cores with: taskset -c 2,3 build/bench/sscc_register_bench
// (ZELVOR_BENCH_REGISTER_DIR keeps the register between runs when set).

#include "app/batch_generation.h"
#include "app/current_print_context.h"
#include "app/current_recipient.h"
#include "app/print_journal.h"
#include "app/sscc_register.h"
#include "app/startup.h"
#include "core/gs1_core.h"
#include "storage/data_dir.h"
#include "storage/journal.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <memory>

namespace {

using namespace zelvor;

constexpr const char* PREFIX = "059011112";  // 9 digits: serials up to 99,999,999
constexpr std::int64_t JOBS = 1000;
constexpr std::int64_t PALLETS_PER_JOB = 1000;

std::vector<std::string> codes_of(const std::string& sscc)
{
    return {"400BA2236104\xC3\xB1" "3700001360\xC3\xB1" "11260313", "02059011112222041006\xC3\xB1" "3103527500",
            "00" + sscc};
}

JobHeader header()
{
    JobHeader job;
    job.station = "stanowisko-1";
    job.program_version = "1.0.0";
    job.recipient = "Molkerei Kelvardin eG";
    job.layout_name = "kelvardin_a5";
    job.batch = "06";
    job.form = default_form_values();
    job.form["prefix"] = PREFIX;
    job.mode = JobMode::pdf;
    job.output = "C:\\Users\\operator\\AppData\\Local\\Temp\\gs1_labels_print.pdf";
    return job;
}

// The data directory with the register of 1,000,000 issued SSCCs, made once per process.
class BigRegister {
public:
    static BigRegister& get()
    {
        static BigRegister instance;
        return instance;
    }
    QString data_dir() const { return data_dir_; }
    QString journal_path() const { return QDir(data_dir_).filePath(JOURNAL_FILE_NAME); }
    std::int64_t issued() const { return issued_; }
    std::int64_t bytes_on_disk_at_start() const { return bytes_at_start_; }

private:
    BigRegister()
    {
        const QString kept = qEnvironmentVariable("ZELVOR_BENCH_REGISTER_DIR");
        data_dir_ = kept.isEmpty() ? temporary_.filePath("data") : kept;
        make_folder(data_dir_);
        std::unique_ptr<Journal> journal = Journal::open(journal_path());
        std::int64_t next = journal->next_free_serial(PREFIX);
        while (next <= JOBS * PALLETS_PER_JOB) {
            BatchReservationRequest request;
            request.header = header();
            request.range = {PREFIX, next, PALLETS_PER_JOB};
            request.codes = codes_of;
            const BatchReservation reservation = journal->reserve_batch(request);
            journal->finish_job(reservation.job_id, {{1, static_cast<int>(PALLETS_PER_JOB), PalletState::printed}});
            next += PALLETS_PER_JOB;
        }
        issued_ = next - 1;
        bytes_at_start_ = journal->bytes_on_disk();
    }

    QTemporaryDir temporary_;
    QString data_dir_;
    std::int64_t issued_ = 0;
    std::int64_t bytes_at_start_ = 0;
};

// A station on the big register, Kelvardin selected, a 1,000-pallet batch generated.
struct Station {
    Station()
    {
        const BigRegister& big = BigRegister::get();
        QDir(big.data_dir()).mkpath("../program");
        state = start_up(make_data_paths(big.data_dir(), QDir(big.data_dir() + "/../program").absolutePath()));
        select_recipient(state, "Molkerei Kelvardin eG");
        state.form["prefix"] = PREFIX;
        state.form["pallets"] = std::to_string(PALLETS_PER_JOB);
        sscc_register(state);  // opened (and checked) before anything is measured
    }
    AppState state;
};

// A print's reservation and end: the labels' range reserved from the next
// free serial with the element strings of one real label, and every pallet
// recorded "wydrukowana" through a connection of the end's own.
void BM_reserve_and_mark_1000_pallets(benchmark::State& state)
{
    Station station;
    for (auto _ : state) {
        state.PauseTiming();
        station.state.form["sscc_start"] = std::to_string(next_free_sscc_serial(station.state));
        generate_labels_from_form(station.state);
        const PrintContext context = make_print_context(station.state, {});
        state.ResumeTiming();
        const std::shared_ptr<RegisteredJob> job =
            reserve_print(station.state, station.state.last_generated_labels, context, {JobMode::pdf, "x.pdf"},
                          StartChoice::next_free);
        job->output_complete();
    }
}
BENCHMARK(BM_reserve_and_mark_1000_pallets)->Unit(benchmark::kMillisecond)->Iterations(20);

// The register's own part of the same: one transaction for the reservation, one for the end.
void BM_register_reserve_and_mark_1000_pallets(benchmark::State& state)
{
    std::unique_ptr<Journal> journal = Journal::open(BigRegister::get().journal_path());
    for (auto _ : state) {
        BatchReservationRequest request;
        request.header = header();
        request.range = {PREFIX, 1, PALLETS_PER_JOB};
        request.start = StartChoice::next_free;
        request.codes = codes_of;
        const BatchReservation reservation = journal->reserve_batch(request);
        journal->finish_job(reservation.job_id, {{1, static_cast<int>(PALLETS_PER_JOB), PalletState::printed}});
    }
}
BENCHMARK(BM_register_reserve_and_mark_1000_pallets)->Unit(benchmark::kMillisecond)->Iterations(20);

// The question before a print: a 10,000-pallet range in the middle of the
// issued ones, all taken, with its first taken SSCC, and the next free serial.
void BM_range_check_10000_and_next_free(benchmark::State& state)
{
    std::unique_ptr<Journal> journal = Journal::open(BigRegister::get().journal_path());
    std::int64_t taken = 0;
    for (auto _ : state) {
        const RangeFacts facts = journal->check_range({PREFIX, 500000, 10000});
        benchmark::DoNotOptimize(facts.first_taken);
        taken = facts.taken;
        benchmark::DoNotOptimize(journal->next_free_serial(PREFIX));
    }
    state.counters["taken"] = static_cast<double>(taken);
}
BENCHMARK(BM_range_check_10000_and_next_free)->Unit(benchmark::kMillisecond);

// journal --csv of the whole register.
void BM_csv_of_the_whole_register(benchmark::State& state)
{
    Station station;
    QTemporaryDir out;
    const QString path = out.filePath("dziennik.csv");
    for (auto _ : state)
        write_journal_csv(station.state, {}, path);
    state.counters["MB"] = static_cast<double>(QFileInfo(path).size()) / 1e6;
}
BENCHMARK(BM_csv_of_the_whole_register)->Unit(benchmark::kMillisecond)->Iterations(1);

// The register's first open in a process: the schema read and the whole file's integrity checked.
void BM_first_open_with_integrity_check(benchmark::State& state)
{
    QTemporaryDir copies;
    int copy = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A path this process has not checked yet: a copy of the register.
        const QString path = copies.filePath(QString("copy%1/journal.sqlite").arg(++copy));
        QDir().mkpath(QFileInfo(path).absolutePath());
        {
            std::unique_ptr<Journal> journal = Journal::open(BigRegister::get().journal_path());
        }
        QFile::copy(BigRegister::get().journal_path(), path);
        QFile::copy(BigRegister::get().journal_path() + "-wal", path + "-wal");
        state.ResumeTiming();
        benchmark::DoNotOptimize(Journal::open(path));
        state.PauseTiming();
        QDir(QFileInfo(path).absolutePath()).removeRecursively();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_first_open_with_integrity_check)->Unit(benchmark::kMillisecond)->Iterations(3);

// Bytes on disk (file and write-ahead log) per issued SSCC, as the register stands after it was made.
void BM_bytes_per_issued_sscc(benchmark::State& state)
{
    const BigRegister& big = BigRegister::get();
    for (auto _ : state)
        benchmark::DoNotOptimize(big.bytes_on_disk_at_start());
    state.counters["issued"] = static_cast<double>(big.issued());
    state.counters["bytes_per_sscc"] = static_cast<double>(big.bytes_on_disk_at_start()) / static_cast<double>(big.issued());
}
BENCHMARK(BM_bytes_per_issued_sscc)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
