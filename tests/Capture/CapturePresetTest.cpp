/*
 * Checks the built-in selection presets and their JSON form. The first test fixes the order of the
 * built-in list, and the decoding test relies on it by comparing decoded presets with entries
 * picked by index. Decoding is then tried on good and malformed input, encoding is proved by a
 * round trip through the decoder, and the last test covers the ratio derived from a preset.
 */
#include "Capture/CapturePreset.h"
#include "Utilities/DecodingError.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

TEST(CapturePreset, BuiltInsInOrderWithTheirTexts)
{
    struct Row
    {
        const char* id;
        const char* displayName;
        const char* compactName;
    };
    // The order is part of the contract: entries 3 and 6, counted from zero, are used below as
    // 16:9 and 720p.
    const std::vector<Row> rows = {
        {"freeform", "Freeform", "Free"},
        {"ratio-1-1", "1:1 (Square)", "1:1"},
        {"ratio-4-3", "4:3", "4:3"},
        {"ratio-16-9", "16:9", "16:9"},
        {"ratio-3-2", "3:2", "3:2"},
        {"fixed-512-512", "512 x 512", "Fixed"},
        {"fixed-1280-720", "1280 x 720 (720p)", "720p"},
        {"fixed-1920-1080", "1920 x 1080 (1080p)", "1080p"},
    };
    const QList<CapturePreset>& presets = CapturePreset::allBuiltIns();
    // Must be fatal, since the loop indexes the presets by the number of rows.
    ASSERT_EQ(presets.size(), qsizetype(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(presets[i].id(), rows[i].id);
        EXPECT_EQ(presets[i].displayName(), rows[i].displayName);
        EXPECT_EQ(presets[i].compactName(), rows[i].compactName);
    }
}

TEST(CapturePreset, DecodesEachFormAndComparesNames)
{
    const CapturePreset sixteenNine = CapturePreset::decode(R"({"aspectRatio":{"width":16,"height":9}})");
    EXPECT_EQ(sixteenNine, CapturePreset::allBuiltIns()[3]);
    EXPECT_EQ(sixteenNine.id(), "ratio-16-9");

    EXPECT_EQ(CapturePreset::decode(R"({"fixedSize":{"width":1280,"height":720,"name":"720p"}})"),
              CapturePreset::allBuiltIns()[6]);
    // Key order does not matter, but the name does: without "720p" the id is still fixed-1280-720,
    // yet the preset is unequal to the built-in one. An id alone therefore does not prove
    // equality.
    const CapturePreset unnamed = CapturePreset::decode(R"({"fixedSize":{"height":720,"width":1280}})");
    EXPECT_EQ(unnamed.id(), "fixed-1280-720");
    EXPECT_NE(unnamed, CapturePreset::allBuiltIns()[6]);

    // A null name counts as no name, while the number 3 as a name is refused in the next test.
    EXPECT_EQ(CapturePreset::decode(R"({"fixedSize":{"width":1,"height":2,"name":null}})"), CapturePreset::fixedSize(1, 2));
    // Unknown keys are passed over, both beside the form's key and inside it. Only known keys
    // count towards the single one expected, so "other" does no harm here.
    EXPECT_EQ(CapturePreset::decode(R"({"freeform":{"ignored":true},"other":1})"), CapturePreset::freeform());
}

TEST(CapturePreset, RejectsMalformedJson)
{
    // A null description means that only the type of the error is checked, not its text. No known
    // key and two known keys give the same message.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"{}", "Invalid number of keys found, expected one."},
        {R"({"freeform":{},"fixedSize":{"width":1,"height":1}})", "Invalid number of keys found, expected one."},
        {R"({"aspectRatio":{"width":16}})", nullptr},
        {R"({"aspectRatio":{"width":16.5,"height":9}})", nullptr},
        {R"({"aspectRatio":{"width":"16","height":9}})", nullptr},
        {R"({"fixedSize":{"width":1,"height":1,"name":3}})", nullptr},
        {R"({"freeform":true})", nullptr},
        {"not json", nullptr},
        {"[]", nullptr},
    };
    for (const auto& [json, description] : cases) {
        try {
            // An exception of another type is not caught below and fails the test, so even "not
            // json" has to surface as a DecodingError.
            CapturePreset::decode(json);
            ADD_FAILURE() << "decoded " << json;
        } catch (const DecodingError& error) {
            if (description) {
                EXPECT_EQ(error.errorDescription(), description) << json;
            }
        }
    }
}

TEST(CapturePreset, EncodesNameOnlyWhenPresentAndRoundTrips)
{
    EXPECT_EQ(CapturePreset::freeform().encode(), R"({"freeform":{}})");
    // Compared as parsed objects, because the order of width and height in the text carries no
    // meaning.
    EXPECT_EQ(QJsonDocument::fromJson(CapturePreset::aspectRatio(4, 3).encode()).object(),
              QJsonDocument::fromJson(R"({"aspectRatio":{"width":4,"height":3}})").object());
    for (const CapturePreset& preset : CapturePreset::allBuiltIns())
        EXPECT_EQ(CapturePreset::decode(preset.encode()), preset) << preset.id().toStdString();
}

TEST(CapturePreset, ImpliedRatioNeedsAHeightOfAtLeastOne)
{
    EXPECT_FALSE(CapturePreset::freeform().impliedAspectRatio());
    EXPECT_DOUBLE_EQ(*CapturePreset::aspectRatio(16, 9).impliedAspectRatio(), 16.0 / 9.0);
    EXPECT_DOUBLE_EQ(*CapturePreset::fixedSize(1280, 720).impliedAspectRatio(), 1280.0 / 720.0);
    // A height of 0 gives no ratio instead of a division by zero, so callers must test the result
    // before dereferencing it.
    EXPECT_FALSE(CapturePreset::aspectRatio(4, 0).impliedAspectRatio());
}
