#pragma once
// The items of a batch (PDF pages, ZPL formats) made by a few worker threads at
// once and taken strictly in order. Workers claim items in order, at most two
// per worker ahead of the taker, so memory stays flat however long the batch.
//
// Workers are QThreads: Qt frees a thread's font data on that thread as it
// ends. A thread Qt did not start has it freed later, on Qt's watcher thread,
// after the thread is gone; on Windows that crashed in FreeType.

#include <QThread>

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zelvor {

// The number of workers for `items` items: `requested`, or one per core for 0;
// at least one, at most one per item.
int ordered_worker_count(int requested, int items);

// Why making an item failed, as the operator reads it: the message of what was
// thrown, in Polish where it is the library's ("zabrakło pamięci operacyjnej").
// Call inside a catch block.
std::string current_failure_reason();

// One item as the taker gets it: its result, or why it could not be made.
template <typename Result>
struct OrderedItem {
    Result result;
    std::optional<std::string> error;
};

template <typename Result>
class OrderedWork {
public:
    // Makes one item; called on a worker thread.
    using Maker = std::function<Result(int index)>;

    // Starts ordered_worker_count(worker_count, count) workers for items 0 to
    // count - 1. Each worker calls `new_maker` once, on its own thread, and
    // makes its items with what it returns (so that it keeps its own buffers).
    OrderedWork(int count, int worker_count, std::function<Maker()> new_maker) : count_(count)
    {
        const int workers = ordered_worker_count(worker_count, count);
        window_ = 2 * workers;  // keeps every worker busy while the taker waits for the slowest
        for (int i = 0; i < workers; ++i) {
            workers_.emplace_back(QThread::create([this, new_maker] { work(new_maker); }));
            workers_.back()->start();
        }
    }

    // Nothing more is claimed; each worker finishes the item it holds.
    ~OrderedWork()
    {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        claimable_.notify_all();
        for (const std::unique_ptr<QThread>& worker : workers_)
            worker->wait();
    }

    OrderedWork(const OrderedWork&) = delete;
    OrderedWork& operator=(const OrderedWork&) = delete;

    // The next item in order, once made; frees its place in the window.
    OrderedItem<Result> take_next()
    {
        std::unique_lock lock(mutex_);
        const int index = taken_;
        made_cv_.wait(lock, [&] { return made_.contains(index); });
        OrderedItem<Result> item = std::move(made_.at(index));
        made_.erase(index);
        taken_ = index + 1;
        lock.unlock();
        claimable_.notify_all();
        return item;
    }

private:
    void work(const std::function<Maker()>& new_maker)
    {
        Maker make;
        for (;;) {
            int index = 0;
            {
                std::unique_lock lock(mutex_);
                claimable_.wait(lock, [&] { return stopping_ || next_ >= count_ || next_ < taken_ + window_; });
                if (stopping_ || next_ >= count_)
                    return;
                index = next_++;
            }
            OrderedItem<Result> item;
            try {
                if (!make)
                    make = new_maker();
                item.result = make(index);
            } catch (...) {
                item.error = current_failure_reason();
            }
            {
                const std::lock_guard lock(mutex_);
                made_.emplace(index, std::move(item));
            }
            made_cv_.notify_all();
        }
    }

    const int count_;
    int window_ = 1;
    std::mutex mutex_;
    std::condition_variable claimable_;
    std::condition_variable made_cv_;
    int next_ = 0;   // the next item a worker will claim
    int taken_ = 0;  // items the taker has taken
    bool stopping_ = false;
    std::map<int, OrderedItem<Result>> made_;
    std::vector<std::unique_ptr<QThread>> workers_;
};

}  // namespace zelvor
