// The ordered worker pipeline that the PDF run and the ZPL batch share: items
// taken in order whatever order the workers finish them in, never far ahead of
// the taker, one maker per worker made on that worker's thread, failures
// handed on as the reason the operator reads, and an early end that waits for
// nothing but the items in hand.

#include "render/ordered_work.h"

#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

namespace zelvor {
namespace {

TEST(OrderedWork, WorkersAreAsAskedOrOnePerCoreAtLeastOneAtMostOnePerItem)
{
    struct Case {
        int requested;
        int items;
        int expected;
    };
    const int cores = std::max(1, QThread::idealThreadCount());
    for (const Case& c : {Case{4, 10, 4}, Case{4, 3, 3}, Case{8, 3, 3}, Case{2, 10, 2}, Case{4, 0, 1},
                          Case{0, 1000, cores}, Case{0, 1, 1}}) {
        SCOPED_TRACE(std::to_string(c.requested) + " asked for " + std::to_string(c.items) + " items");
        EXPECT_EQ(ordered_worker_count(c.requested, c.items), c.expected);
    }
}

TEST(OrderedWork, ItemsComeInOrderAndAtMostTwoPerWorkerAreMadeAhead)
{
    constexpr int COUNT = 60;
    constexpr int WORKERS = 3;
    std::atomic<int> taken{0};
    std::atomic<int> most_ahead{0};
    OrderedWork<int> work(COUNT, WORKERS, [&] {
        return [&](int index) {
            for (int seen = most_ahead, ahead = index - taken; ahead > seen &&
                                                              !most_ahead.compare_exchange_weak(seen, ahead);) {
            }
            // Later items finish first now and then: the order must not depend on it.
            QThread::usleep(static_cast<unsigned long>((index * 7919) % 5) * 200);
            return index * index;
        };
    });
    for (int index = 0; index < COUNT; ++index) {
        const OrderedItem<int> item = work.take_next();
        ASSERT_FALSE(item.error) << *item.error;
        EXPECT_EQ(item.result, index * index);
        taken = index + 1;
    }
    EXPECT_LT(most_ahead.load(), 2 * WORKERS + 1);
}

TEST(OrderedWork, EachWorkerMakesItsMakerOnceOnItsOwnThread)
{
    std::mutex mutex;
    std::multiset<std::thread::id> maker_threads;
    bool item_on_another_thread = false;
    {
        OrderedWork<int> work(30, 3, [&] {
            const std::thread::id own = std::this_thread::get_id();
            {
                const std::lock_guard lock(mutex);
                maker_threads.insert(own);
            }
            return [&, own](int index) {
                if (std::this_thread::get_id() != own) {
                    const std::lock_guard lock(mutex);
                    item_on_another_thread = true;
                }
                return index;
            };
        });
        for (int i = 0; i < 30; ++i)
            EXPECT_EQ(work.take_next().result, i);
    }
    EXPECT_FALSE(item_on_another_thread);
    EXPECT_GE(maker_threads.size(), 1u);
    EXPECT_LE(maker_threads.size(), 3u);
    EXPECT_EQ(std::set<std::thread::id>(maker_threads.begin(), maker_threads.end()).size(), maker_threads.size())
        << "a worker made its maker twice";
    EXPECT_EQ(maker_threads.count(std::this_thread::get_id()), 0u) << "a maker was made on the taker's thread";
}

TEST(OrderedWork, AFailedItemCarriesTheReasonTheOperatorReads)
{
    OrderedWork<std::string> work(4, 2, [] {
        return [](int index) -> std::string {
            switch (index) {
            case 1:
                throw std::bad_alloc();
            case 2:
                throw std::runtime_error("Znak spoza Code128-B: 'ą'");
            case 3:
                throw 42;
            default:
                return "gotowe";
            }
        };
    });
    const OrderedItem<std::string> fine = work.take_next();
    EXPECT_FALSE(fine.error);
    EXPECT_EQ(fine.result, "gotowe");
    EXPECT_EQ(work.take_next().error, std::optional<std::string>("zabrakło pamięci operacyjnej"));
    EXPECT_EQ(work.take_next().error, std::optional<std::string>("Znak spoza Code128-B: 'ą'"));
    EXPECT_EQ(work.take_next().error, std::optional<std::string>("nieznany błąd"));
}

// A taker that stops after a few items (a cancelled run, a failed page) ends
// the work at once: the rest of a long batch is never made.
TEST(OrderedWork, EndingEarlyMakesNothingBeyondTheWindow)
{
    constexpr int WORKERS = 2;
    std::atomic<int> made{0};
    {
        OrderedWork<int> work(100000, WORKERS, [&] {
            return [&](int index) {
                ++made;
                return index;
            };
        });
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(work.take_next().result, i);
    }
    EXPECT_LE(made.load(), 3 + 2 * WORKERS);
}

}  // namespace
}  // namespace zelvor
