// The formats of a batch made by several workers: handed on in pallet order,
// never far ahead of the taker, and a failing label ends the run naming it.

#include "core/user_error.h"
#include "render/render_test_support.h"
#include "render/zpl/zpl_batch.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace zelvor {
namespace {

std::vector<GeneratedLabel> numbered(int count)
{
    std::vector<GeneratedLabel> labels(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        labels[static_cast<std::size_t>(i)].pallet_no = i + 1;
    return labels;
}

TEST(ZplBatch, FormatsArriveInPalletOrderAndFewAreMadeAhead)
{
    const std::vector<GeneratedLabel> labels = numbered(40);
    std::atomic<int> made{0};
    std::atomic<int> taken{0};
    std::atomic<int> most_ahead{0};
    const ZplFormatMaker make = [&](const GeneratedLabel& label) {
        // Later pallets finish first now and then: the order must not depend on it.
        QThread::usleep(static_cast<unsigned long>((label.pallet_no * 7919) % 5) * 300);
        const int ahead = ++made - taken;
        for (int seen = most_ahead; ahead > seen && !most_ahead.compare_exchange_weak(seen, ahead);) {
        }
        return "^XA" + std::to_string(label.pallet_no) + "^XZ";
    };
    std::vector<std::string> received;
    make_zpl_formats(labels, make, 3, [&](int index, const std::string& format) {
        EXPECT_EQ(index, static_cast<int>(received.size()));
        received.push_back(format);
        ++taken;
    });
    ASSERT_EQ(received.size(), labels.size());
    for (std::size_t i = 0; i < received.size(); ++i)
        EXPECT_EQ(received[i], "^XA" + std::to_string(i + 1) + "^XZ");
    EXPECT_LE(most_ahead.load(), 2 * 3 + 1);
}

TEST(ZplBatch, AFailingLabelEndsTheRunNamingItAndNothingAfterItArrives)
{
    const std::vector<GeneratedLabel> labels = numbered(6);
    const ZplFormatMaker make = [](const GeneratedLabel& label) -> std::string {
        if (label.pallet_no == 3)
            throw UserError("Znak spoza Code128-B: 'ą'");
        return std::to_string(label.pallet_no);
    };
    std::vector<std::string> received;
    try {
        make_zpl_formats(labels, make, 2, [&](int, const std::string& format) { received.push_back(format); });
        FAIL() << "no error";
    } catch (const UserError& error) {
        EXPECT_EQ(std::string(error.what()), "Nie udało się przygotować etykiety 3 z 6: Znak spoza Code128-B: 'ą'");
    }
    EXPECT_EQ(received, (std::vector<std::string>{"1", "2"}));
}

TEST(ZplBatch, AnEmptyBatchMakesNothing)
{
    int calls = 0;
    make_zpl_formats({}, [&](const GeneratedLabel&) { ++calls; return std::string(); }, 2,
                     [&](int, const std::string&) { ++calls; });
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace zelvor
