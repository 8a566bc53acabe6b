// Line boxes as the engine gives them, some reaching rows of their neighbours' (xterm's bitmap font, whose colons
// the engine reads as blobs of their own).
#include "OCR/OverrunLineBoxes.h"

#include <gtest/gtest.h>

namespace {

// Wraps each box in a line that differs from the others in its box alone, lets trim change the
// lines in place, then collects the boxes in the same order. An expected list therefore names
// every box, the untouched ones too, in input order.
std::vector<QRect> trimmed(const std::vector<QRect>& boxes)
{
    std::vector<RecognizedTextLine> lines;
    for (const QRect& box : boxes)
        lines.push_back({QStringLiteral("text"), box, 90, 90, {}});
    OverrunLineBoxes::trim(lines);
    std::vector<QRect> result;
    for (const RecognizedTextLine& line : lines)
        result.push_back(line.box);
    return result;
}

// A QRect's last two numbers are width and height, so QRect(27, 13, 317, 19) covers rows 13 to 31.
// The box above it ends at row 15 and the one below starts at row 29, which leaves it rows 16 to
// 28, 13 high. The last case holds a null box, which must come back as it was and leave its
// neighbour alone.
TEST(OverrunLineBoxesTest, aBoxGivesUpTheRowsOfTighterNeighbours)
{
    const struct
    {
        const char* name;
        std::vector<QRect> read;
        std::vector<QRect> expected;
    } cases[] = {
        {"a box reaching into the rows above and below, between rows 13 high",
         {QRect(2, 3, 546, 13), QRect(27, 13, 317, 19), QRect(27, 29, 179, 12)},
         {QRect(2, 3, 546, 13), QRect(27, 16, 317, 13), QRect(27, 29, 179, 12)}},
        {"a box reaching into the row below only", {QRect(27, 89, 302, 21), QRect(27, 107, 503, 13)},
         {QRect(27, 89, 302, 18), QRect(27, 107, 503, 13)}},
        {"rows that touch share nothing", {QRect(0, 0, 100, 13), QRect(0, 13, 100, 20)},
         {QRect(0, 0, 100, 13), QRect(0, 13, 100, 20)}},
        {"one row read twice, a box a little taller than the other", {QRect(0, 10, 100, 16), QRect(0, 11, 100, 13)},
         {QRect(0, 10, 100, 16), QRect(0, 11, 100, 13)}},
        {"a small word within a heading's rows", {QRect(0, 0, 300, 40), QRect(100, 10, 40, 12)},
         {QRect(0, 0, 300, 40), QRect(100, 10, 40, 12)}},
        {"columns side by side, one line taller", {QRect(0, 0, 100, 20), QRect(150, 15, 100, 12)},
         {QRect(0, 0, 100, 20), QRect(150, 15, 100, 12)}},
        {"a box with no rows", {QRect(0, 0, 100, 20), QRect()}, {QRect(0, 0, 100, 20), QRect()}},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(trimmed(testCase.read), testCase.expected) << testCase.name;
}

}  // namespace
