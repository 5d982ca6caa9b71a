#include "render/zpl/zpl_batch.h"

#include "core/user_error.h"

#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace zelvor {

namespace {

struct MadeFormat {
    std::string format;
    std::optional<std::string> error;  // the failure's message instead of a format
};

// Workers claim labels in order, at most `window` ahead of the taker.
class FormatPipeline {
public:
    FormatPipeline(const std::vector<GeneratedLabel>& labels, const ZplFormatMaker& make, int window)
        : labels_(labels), make_(make), window_(window)
    {
    }

    ~FormatPipeline()
    {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        claimable_.notify_all();
        for (const std::unique_ptr<QThread>& worker : workers_)
            worker->wait();
    }

    // QThreads, as for the PDF: Qt frees a thread's font data on that thread as it ends.
    void start(int worker_count)
    {
        for (int i = 0; i < worker_count; ++i) {
            workers_.emplace_back(QThread::create([this] { work(); }));
            workers_.back()->start();
        }
    }

    MadeFormat take(int index)
    {
        std::unique_lock lock(mutex_);
        finished_cv_.wait(lock, [&] { return finished_.contains(index); });
        MadeFormat made = std::move(finished_.at(index));
        finished_.erase(index);
        taken_ = index + 1;
        lock.unlock();
        claimable_.notify_all();
        return made;
    }

private:
    void work()
    {
        const int total = static_cast<int>(labels_.size());
        for (;;) {
            int index = 0;
            {
                std::unique_lock lock(mutex_);
                claimable_.wait(lock, [&] { return stopping_ || next_ >= total || next_ < taken_ + window_; });
                if (stopping_ || next_ >= total)
                    return;
                index = next_++;
            }
            MadeFormat made;
            try {
                made.format = make_(labels_[static_cast<std::size_t>(index)]);
            } catch (const std::bad_alloc&) {
                made.error = "zabrakło pamięci operacyjnej";
            } catch (const std::exception& error) {
                made.error = error.what();
            } catch (...) {
                made.error = "nieznany błąd";
            }
            {
                const std::lock_guard lock(mutex_);
                finished_.emplace(index, std::move(made));
            }
            finished_cv_.notify_all();
        }
    }

    const std::vector<GeneratedLabel>& labels_;
    const ZplFormatMaker& make_;
    const int window_;
    std::mutex mutex_;
    std::condition_variable claimable_;
    std::condition_variable finished_cv_;
    int next_ = 0;
    int taken_ = 0;
    bool stopping_ = false;
    std::map<int, MadeFormat> finished_;
    std::vector<std::unique_ptr<QThread>> workers_;
};

}  // namespace

int zpl_worker_count(int requested, int label_count)
{
    const int wanted = requested > 0 ? requested : QThread::idealThreadCount();
    return std::clamp(wanted, 1, std::max(1, label_count));
}

void make_zpl_formats(const std::vector<GeneratedLabel>& labels, const ZplFormatMaker& make, int worker_count,
                      const std::function<void(int, const std::string&)>& on_format)
{
    const int total = static_cast<int>(labels.size());
    if (total == 0)
        return;
    const int workers = zpl_worker_count(worker_count, total);
    FormatPipeline pipeline(labels, make, 2 * workers);
    pipeline.start(workers);
    for (int index = 0; index < total; ++index) {
        const MadeFormat made = pipeline.take(index);
        if (made.error)
            throw UserError("Nie udało się przygotować etykiety " + std::to_string(index + 1) + " z " +
                            std::to_string(total) + ": " + *made.error);
        on_format(index, made.format);
    }
}

}  // namespace zelvor
