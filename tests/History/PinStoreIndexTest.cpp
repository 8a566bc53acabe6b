/*
 * Checks how the pin index is read from JSON, written back and converted from its earlier
 * coordinate form. A table of inputs separates damage that costs single pins from damage that
 * makes the whole file unreadable. The remaining tests fix the exact bytes written, the round trip
 * through encode and decode, and the arithmetic of the conversion, which applies to version 1 and
 * leaves today's form alone.
 */
#include "History/PinStoreIndex.h"

#include <gtest/gtest.h>

namespace {

// One input with its expected outcome. The three counts are compared only when `readable` is true;
// for a refused input the test asks just for an error text.
struct DecodeCase
{
    const char* name;
    const char* json;
    bool readable;
    int pins;
    int recentlyClosed;
    int skipped;
};

class PinStoreIndexDecodeTest : public ::testing::TestWithParam<DecodeCase>
{
};


// A damaged pin costs only itself; a file that holds no lists of pins is refused whole.
TEST_P(PinStoreIndexDecodeTest, ReadsEveryPinThatPassesTheChecks)
{
    const DecodeCase& c = GetParam();
    QString error;
    // Starts at a value no case expects, so decode has to set it even when nothing was skipped.
    int skipped = -1;
    const std::optional<PinStoreIndex> index = PinStoreIndex::decode(QByteArray(c.json), &error, &skipped);
    ASSERT_EQ(index.has_value(), c.readable) << c.name << ": " << error.toStdString();
    if (index) {
        EXPECT_EQ(index->pins.size(), c.pins) << c.name;
        EXPECT_EQ(index->recentlyClosed.size(), c.recentlyClosed) << c.name;
        EXPECT_EQ(skipped, c.skipped) << c.name;
        // An error text alongside a readable index is not a failure: it gives the reason for the
        // first skipped pin. A caller has to judge failure by the missing index, not by the text.
        EXPECT_EQ(error.isEmpty(), c.skipped == 0) << c.name << ": the first damaged pin's reason";
    } else {
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }
}

// The limits the cases pin down: screenID may be 4294967295 but not 4294967296, negative or
// fractional. Missing or null lists count as empty, whereas a list of another type refuses the
// file, as does a version that is not a whole number. Skipped pins are summed over both lists, and
// an id present in both is kept in `pins` and skipped in `recentlyClosed`.
INSTANTIATE_TEST_SUITE_P(
    Cases, PinStoreIndexDecodeTest,
    ::testing::Values(
        DecodeCase {"empty object", "{}", true, 0, 0, 0},
        DecodeCase {"only pins", R"({"pins":[{"id":"A","x":1,"y":2,"width":300,"height":200,"screenID":7}]})", true, 1, 0, 0},
        DecodeCase {"null lists", R"({"pins":null,"recentlyClosed":null})", true, 0, 0, 0},
        DecodeCase {"unknown members ignored",
                    R"({"pins":[{"id":"A","x":1,"y":2,"width":3,"height":4,"screenID":0,"opacity":0.5}],"v":2})", true, 1, 0, 0},
        DecodeCase {"members in another order",
                    R"({"recentlyClosed":[{"screenID":4294967295,"height":4,"width":3,"y":-2.5,"x":1,"id":"B"}]})", true, 0, 1, 0},
        DecodeCase {"missing screenID", R"({"pins":[{"id":"A","x":1,"y":2,"width":3,"height":4}]})", true, 0, 0, 1},
        DecodeCase {"fractional screenID", R"({"pins":[{"id":"A","x":1,"y":2,"width":3,"height":4,"screenID":1.5}]})", true, 0, 0, 1},
        DecodeCase {"negative screenID", R"({"pins":[{"id":"A","x":1,"y":2,"width":3,"height":4,"screenID":-1}]})", true, 0, 0, 1},
        DecodeCase {"screenID over 32 bits", R"({"pins":[{"id":"A","x":1,"y":2,"width":3,"height":4,"screenID":4294967296}]})", true, 0, 0, 1},
        DecodeCase {"x as text", R"({"pins":[{"id":"A","x":"1","y":2,"width":3,"height":4,"screenID":0}]})", true, 0, 0, 1},
        DecodeCase {"id with a slash", R"({"pins":[{"id":"../../x","x":1,"y":2,"width":3,"height":4,"screenID":0}]})", true, 0, 0, 1},
        DecodeCase {"id dot dot", R"({"pins":[{"id":"..","x":1,"y":2,"width":3,"height":4,"screenID":0}]})", true, 0, 0, 1},
        DecodeCase {"empty id", R"({"pins":[{"id":"","x":1,"y":2,"width":3,"height":4,"screenID":0}]})", true, 0, 0, 1},
        DecodeCase {"pin not an object", R"({"pins":[7]})", true, 0, 0, 1},
        DecodeCase {"two good pins around a damaged one",
                    R"({"pins":[{"id":"A","x":1,"y":2,"width":3,"height":4,"screenID":0},)"
                    R"({"id":"../x","x":1,"y":2,"width":3,"height":4,"screenID":0},)"
                    R"({"id":"B","x":1,"y":2,"width":3,"height":4,"screenID":0}],"version":2})", true, 2, 0, 1},
        DecodeCase {"damaged pins in both lists",
                    R"({"pins":[{"id":"A","x":1,"y":2,"width":3,"height":4}],)"
                    R"("recentlyClosed":[{"id":"B","x":1,"y":2,"width":3,"height":4,"screenID":0},{"id":"/"}]})", true, 0, 1, 2},
        DecodeCase {"an id listed twice",
                    R"({"pins":[{"id":"A","x":1,"y":2,"width":3,"height":4,"screenID":0}],)"
                    R"("recentlyClosed":[{"id":"A","x":5,"y":6,"width":7,"height":8,"screenID":0}]})", true, 1, 0, 1},
        DecodeCase {"pins not an array", R"({"pins":{}})", false, 0, 0, 0},
        DecodeCase {"top level array", "[]", false, 0, 0, 0},
        DecodeCase {"truncated", R"({"pins":[)", false, 0, 0, 0},
        DecodeCase {"empty file", "", false, 0, 0, 0},
        DecodeCase {"today's version", R"({"pins":[],"version":2})", true, 0, 0, 0},
        DecodeCase {"version as text", R"({"pins":[],"version":"2"})", false, 0, 0, 0},
        DecodeCase {"fractional version", R"({"pins":[],"version":1.5})", false, 0, 0, 0}),
    [](const ::testing::TestParamInfo<DecodeCase>& param) {
        std::string name = param.param.name;
        // GoogleTest accepts only letters, digits and underscores in these names, so "today's
        // version" becomes "today_s_version". Names must still differ after the replacement. The
        // cast matters because isalnum is undefined for negative char values.
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        }
        return name;
    });

TEST(PinStoreIndexTest, WritesMembersInTheirOrderCompactlyAndReadsThemBack)
{
    PinStoreIndex index;
    // The screen id is above the signed 32-bit maximum, so it survives only if it is handled as
    // unsigned throughout.
    index.pins.append({"A1", 10, -20.5, 813.75, 542.5, 4000000000u});
    index.recentlyClosed.append({"B2", 0, 0, 160, 90, 0});
    const QByteArray json = index.encode();
    // A byte-for-byte comparison: member order, the absence of spaces and whole numbers written
    // without a fraction are all part of the expectation.
    EXPECT_EQ(json, QByteArray(R"({"pins":[{"id":"A1","x":10,"y":-20.5,"width":813.75,"height":542.5,"screenID":4000000000}],)"
                               R"("recentlyClosed":[{"id":"B2","x":0,"y":0,"width":160,"height":90,"screenID":0}],)"
                               R"("version":2})"));
    EXPECT_EQ(PinStoreIndex::decode(json), index);
    EXPECT_EQ(PinStoreIndex::decode(PinStoreIndex {}.encode()), PinStoreIndex {});
}

TEST(PinStoreIndexTest, EarlierFramesMoveFromThePrimarysBottomLeftCornerToGlobalPoints)
{
    const std::optional<PinStoreIndex> earlier = PinStoreIndex::decode(
        R"({"pins":[{"id":"A","x":10,"y":20,"width":300,"height":200,"screenID":1}],)"
        R"("recentlyClosed":[{"id":"B","x":-50,"y":1000,"width":160,"height":90,"screenID":0}]})");
    ASSERT_TRUE(earlier);
    // The text has no version member, which decode reads as version 1, the form with bottom-left
    // frames.
    EXPECT_EQ(earlier->version, 1);
    // A primary 1080 points high whose top-left corner is at (1280, 100) of the desktop.
    const PinStoreIndex migrated = earlier->migratedToTopLeft(QRectF(1280, 100, 1920, 1080));
    EXPECT_EQ(migrated.version, PinStoreIndex::topLeftVersion);
    // The new y is the primary's top plus its height, minus the old y and the pin's height: 100 +
    // 1080 - 20 - 200 = 960. The new x adds the primary's left edge: 1280 + 10 = 1290.
    EXPECT_EQ(migrated.pins, (QList<StoredPin> {{"A", 1290, 960, 300, 200, 1}}));
    // The same sums for a pin partly outside the primary: 100 + 1080 - 1000 - 90 = 90 and 1280 -
    // 50 = 1230. Nothing is clamped here.
    EXPECT_EQ(migrated.recentlyClosed, (QList<StoredPin> {{"B", 1230, 90, 160, 90, 0}}));
    // Today's form is never converted again.
    EXPECT_EQ(migrated.migratedToTopLeft(QRectF(0, 0, 800, 600)), migrated);
    // The raised version is written too; without it the next read would convert the frames a
    // second time.
    EXPECT_EQ(PinStoreIndex::decode(migrated.encode()), migrated);
}

}  // namespace
