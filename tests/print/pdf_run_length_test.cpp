/*
 * Checks append_pdf_run_length against exact bytes and by decoding its code back with the test
 * reader. A length byte of 0 to 127 is followed by that many plus one literal bytes, one of 129 to
 * 255 repeats the next byte 257 minus that many times, and 128 ends the data. The encoder adds no
 * end marker, so encode appends it.
 */
#include "print/pdf_test_reader.h"
#include "render/print/pdf_run_length.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

namespace zelvor {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes encode(const Bytes& data)
{
    Bytes out;
    append_pdf_run_length(data, out);
    out.push_back(PDF_RUN_LENGTH_END);
    return out;
}

Bytes repeated(std::size_t count, std::uint8_t value)
{
    return Bytes(count, value);
}

Bytes joined(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

struct RunLengthCase {
    const char* name;
    Bytes data;
    Bytes expected;  // the exact code, end marker included
};

void PrintTo(const RunLengthCase& c, std::ostream* out)
{
    *out << c.name;
}


class PdfRunLengthTest : public testing::TestWithParam<RunLengthCase> {};

TEST_P(PdfRunLengthTest, EncodesAndDecodesBack)
{
    const RunLengthCase& c = GetParam();
    const Bytes code = encode(c.data);
    EXPECT_EQ(code, c.expected);
    EXPECT_EQ(test::decode_pdf_run_length(code), c.data);
}

// A pair inside literals stays there: that takes 5 bytes, splitting it out 6. Three equal bytes
// become a run, 257 - 3 = 254. Of 129 equal bytes, one is left after the full run and becomes a
// literal. The white row is 82 * 128 + 28 = 10524 bytes, and its last run is 257 - 28 = 229.
INSTANTIATE_TEST_SUITE_P(
    Cases, PdfRunLengthTest,
    testing::Values(
        RunLengthCase{"empty", {}, {128}},
        RunLengthCase{"one_byte", {7}, {0, 7, 128}},
        RunLengthCase{"pair_alone", {9, 9}, {255, 9, 128}},
        RunLengthCase{"pair_inside_literals", {1, 2, 2, 3}, {3, 1, 2, 2, 3, 128}},
        RunLengthCase{"triple_splits_literals", {1, 2, 2, 2, 3}, {0, 1, 254, 2, 0, 3, 128}},
        RunLengthCase{"longest_run", repeated(128, 0xFF), {129, 0xFF, 128}},
        RunLengthCase{"run_one_longer", repeated(129, 0xFF), {129, 0xFF, 0, 0xFF, 128}},
        // A white page row of 3508 RGB pixels: 82 full runs and one of 28.
        RunLengthCase{"white_row", repeated(10524, 0xFF),
                      joined({[] {
                                  Bytes runs;
                                  for (int i = 0; i < 82; ++i)
                                      runs.insert(runs.end(), {129, 0xFF});
                                  return runs;
                              }(),
                              {229, 0xFF, 128}})}),
    [](const testing::TestParamInfo<RunLengthCase>& info) { return std::string(info.param.name); });

TEST(PdfRunLength, LiteralsLongerThan128AreSplit)
{
    Bytes data(300);
    // Neighbours differ except at 127 and 128 (both 128) and at 255 and 256 (both 0). These pairs
    // lie across the cuts between literals and must not move them.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i % 2 == 0 ? i : 255 - i);
    const Bytes code = encode(data);
    ASSERT_GE(code.size(), 300u + 3u + 1u);
    // A full literal takes 1 + 128 bytes, so length bytes sit at 0, 129 and 258; the last covers
    // 44 bytes and is 43.
    EXPECT_EQ(code[0], 127);
    EXPECT_EQ(code[129], 127);
    EXPECT_EQ(code[258], 300 - 256 - 1);
    EXPECT_EQ(test::decode_pdf_run_length(code), data);
}

TEST(PdfRunLength, RandomDataRoundTrips)
{
    // The fixed seed repeats the same data in each run, so a failing trial can be reproduced.
    QRandomGenerator random(42);
    for (int trial = 0; trial < 200; ++trial) {
        SCOPED_TRACE(trial);
        Bytes data(random.bounded(2000));
        // Few distinct values, so that runs of every length turn up.
        const int alphabet = 1 + random.bounded(4);
        for (std::uint8_t& byte : data)
            byte = static_cast<std::uint8_t>(random.bounded(alphabet));
        EXPECT_EQ(test::decode_pdf_run_length(encode(data)), data);
    }
}

TEST(PdfRunLength, AppendsToWhatIsThere)
{
    Bytes out{1, 2, 3};
    append_pdf_run_length(Bytes{5, 5, 5}, out);
    EXPECT_EQ(out, (Bytes{1, 2, 3, 254, 5}));
}

}  // namespace
}  // namespace zelvor
