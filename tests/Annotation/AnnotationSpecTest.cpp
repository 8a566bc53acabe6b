/*
 * Checks how a JSON annotation spec becomes typed shapes, which defaults fill the gaps, and which
 * error wins when several apply. Decoding works in two passes: the kinds of all values in the
 * whole document are read first, and only then are the shapes validated one after another.
 * Failures arrive as AnnotationSpecError, whose description the first test compares. The parsers
 * for blur styles and colours are also called directly, since each has its own rules for missing,
 * blank and malformed input.
 */
#include "Annotation/Spec/AnnotationSpec.h"
#include "Annotation/Spec/AnnotationSpecColor.h"
#include "Annotation/Spec/AnnotationSpecError.h"

#include <gtest/gtest.h>

namespace {

// Only AnnotationSpecError is turned into text; another exception would escape and fail the test.
// The fallback text matches none of the expected prefixes, so a spec that decodes by mistake fails
// its row.
QString errorOf(const QByteArray& json)
{
    try {
        AnnotationSpec::decode(json);
    } catch (const AnnotationSpecError& error) {
        return error.errorDescription();
    }
    return QStringLiteral("<no error>");
}

struct ErrorCase
{
    const char* name;
    const char* json;
    // A prefix is enough because malformed JSON is followed by further detail, and some rows leave
    // out the end of a long message.
    const char* error;  // a prefix of the expected description
};

}  // namespace

TEST(AnnotationSpecTest, ErrorsAndTheirOrder)
{
    // Within a shape the colour is checked first, then the type, then the required fields in a
    // fixed order: x, y, w and h for rects, with the style last. A point without exactly two
    // numbers counts as missing. Messages quote the type as written, except that a missing text or
    // n quotes it in lower case, so "Label" without text is reported as "label" but without y as
    // "Label". The value 9223372036854775808 is 2^63, one above the largest signed 64-bit integer.
    const ErrorCase cases[] = {
        {"malformed", "{\"shapes\": [", "Invalid annotation spec JSON: "},
        {"top level array", "[]", "Invalid annotation spec JSON: "},
        {"shapes missing", "{\"other\": 1}", "Invalid annotation spec JSON: "},
        {"shapes null", "{\"shapes\": null}", "Invalid annotation spec JSON: "},
        {"shapes not array", "{\"shapes\": {}}", "Invalid annotation spec JSON: "},
        {"element not object", "{\"shapes\": [1]}", "Invalid annotation spec JSON: shapes[0] must be an object"},
        {"type missing", "{\"shapes\": [{\"x\": 1}]}", "Invalid annotation spec JSON: shapes[0].type is required"},
        {"type null", "{\"shapes\": [{\"type\": null}]}", "Invalid annotation spec JSON: shapes[0].type"},
        {"string for x", "{\"shapes\": [{\"type\":\"box\",\"x\":\"1\"}]}",
         "Invalid annotation spec JSON: shapes[0].x must be a number"},
        {"true for x", "{\"shapes\": [{\"type\":\"box\",\"x\":true}]}", "Invalid annotation spec JSON: shapes[0].x"},
        {"fractional n", "{\"shapes\": [{\"type\":\"number\",\"n\":2.5,\"x\":1,\"y\":1}]}",
         "Invalid annotation spec JSON: shapes[0].n must be an integer"},
        {"n beyond 64 bits", "{\"shapes\": [{\"type\":\"number\",\"n\":9223372036854775808,\"x\":1,\"y\":1}]}",
         "Invalid annotation spec JSON: shapes[0].n"},
        {"number for filled", "{\"shapes\": [{\"type\":\"box\",\"filled\":1}]}",
         "Invalid annotation spec JSON: shapes[0].filled must be a boolean"},
        {"string inside from", "{\"shapes\": [{\"type\":\"arrow\",\"from\":[1,\"2\"],\"to\":[1,2]}]}",
         "Invalid annotation spec JSON: shapes[0].from"},
        // The whole document is read before any shape is validated: a kind error in a later shape wins.
        {"decode before validate",
         "{\"shapes\": [{\"type\":\"star\",\"color\":\"blue\"}, {\"type\":\"box\",\"x\":1}, {\"type\":\"box\",\"y\":\"2\"}]}",
         "Invalid annotation spec JSON: shapes[2].y"},
        {"unknown type", "{\"shapes\": [{\"type\":\"star\"}]}", "Unknown shape type: \"star\""},
        // The colour is checked before the type.
        {"colour before type", "{\"shapes\": [{\"type\":\"star\",\"color\":\"blue\"}]}",
         "Invalid color: \"blue\" (expected #RRGGBB or #RRGGBBAA)"},
        {"colour on blur", "{\"shapes\": [{\"type\":\"blur\",\"color\":\"#F00\"}]}", "Invalid color: \"#F00\""},
        {"blank colour", "{\"shapes\": [{\"type\":\"box\",\"color\":\"  \"}]}", "Invalid color: \"  \""},
        {"double hash", "{\"shapes\": [{\"type\":\"box\",\"color\":\"##ff0000\"}]}", "Invalid color: \"##ff0000\""},
        {"first shape fails first",
         "{\"shapes\": [{\"type\":\"box\",\"x\":1,\"y\":1,\"w\":1}, {\"type\":\"star\"}]}",
         "Shape \"box\" is missing required field \"h\""},
        {"rect order", "{\"shapes\": [{\"type\":\"Rect\",\"h\":1}]}", "Shape \"Rect\" is missing required field \"x\""},
        {"from wrong length", "{\"shapes\": [{\"type\":\"arrow\",\"from\":[1,2,3],\"to\":[1,2]}]}",
         "Shape \"arrow\" is missing required field \"from\""},
        {"to missing", "{\"shapes\": [{\"type\":\"Line\",\"from\":[1,2]}]}",
         "Shape \"Line\" is missing required field \"to\""},
        {"text lower-cased", "{\"shapes\": [{\"type\":\"Label\",\"x\":1,\"y\":1}]}",
         "Shape \"label\" is missing required field \"text\""},
        {"empty text", "{\"shapes\": [{\"type\":\"text\",\"text\":\"\",\"x\":1,\"y\":1}]}",
         "Shape \"text\" is missing required field \"text\""},
        {"text y as written", "{\"shapes\": [{\"type\":\"Label\",\"text\":\"a\",\"x\":1}]}",
         "Shape \"Label\" is missing required field \"y\""},
        {"n lower-cased", "{\"shapes\": [{\"type\":\"BADGE\",\"x\":1,\"y\":1}]}",
         "Shape \"badge\" is missing required field \"n\""},
        {"number x", "{\"shapes\": [{\"type\":\"number\",\"n\":2}]}", "Shape \"number\" is missing required field \"x\""},
        {"style after rect", "{\"shapes\": [{\"type\":\"blur\",\"style\":\"mosaic\",\"x\":1,\"y\":1,\"w\":1}]}",
         "Shape \"blur\" is missing required field \"h\""},
        {"bad style", "{\"shapes\": [{\"type\":\"redact\",\"style\":\"mosaic\",\"x\":1,\"y\":1,\"w\":1,\"h\":1}]}",
         "Invalid blur style: \"mosaic\" (expected pixelate|secureBlur|smoothBlur|blackOut)"},
        {"blank style", "{\"shapes\": [{\"type\":\"blur\",\"style\":\" \",\"x\":1,\"y\":1,\"w\":1,\"h\":1}]}",
         "Invalid blur style: \" \""},
    };
    for (const ErrorCase& c : cases) {
        const QString error = errorOf(QByteArray(c.json));
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.error))) << c.name << ": " << error.toStdString();
    }
}

TEST(AnnotationSpecTest, ReadsEveryShapeWithItsDefaults)
{
    // Type names ignore letter case and have aliases: oval makes a Circle, label a Text, badge a
    // Number, and pixelate and redact a Blur. Unknown keys are skipped, and a null lineWidth
    // counts as absent. A whole number may be written with a fraction or an exponent, so 2.0 gives
    // 2 and 1e2 gives 100.
    const AnnotationSpec spec = AnnotationSpec::decode(R"({"ignored": true, "shapes": [
        {"type":"BOX","x":100,"y":10,"w":-20,"h":20,"unknown":"x","lineWidth":null},
        {"type":"oval","x":1,"y":2,"w":3,"h":4,"filled":true,"lineWidth":7,"color":"ff0000"},
        {"type":"arrow","from":[0,0],"to":[10,5]},
        {"type":"label","text":"Hi","x":5,"y":6,"width":80},
        {"type":"badge","n":2.0,"x":5,"y":6},
        {"type":"highlighter","x":0,"y":0,"w":5,"h":5,"color":" #00FF00 "},
        {"type":"pixelate","x":0,"y":0,"w":5,"h":5},
        {"type":"redact","x":0,"y":0,"w":5,"h":5,"style":"SmoothBlur"},
        {"type":"number","n":1e2,"x":0,"y":0,"size":20,"color":"#FF000080"}
    ]})");
    const auto& shapes = spec.shapes();
    // Stops the test on a wrong count, because the indexed reads below would run past the end.
    ASSERT_EQ(shapes.size(), 9u);
    // The default colour, expected wherever a shape names none.
    const QColor red(255, 59, 48);
    // std::get throws if the variant holds another alternative, so each line checks the kind of
    // shape along with its values. The width of -20 is kept as written, not normalized.
    EXPECT_EQ(std::get<ShapeSpecs::Box>(shapes[0]), (ShapeSpecs::Box{QRectF(100, 10, -20, 20), red, 3, false}));
    EXPECT_EQ(std::get<ShapeSpecs::Circle>(shapes[1]), (ShapeSpecs::Circle{QRectF(1, 2, 3, 4), Qt::red, 7, true}));
    EXPECT_EQ(std::get<ShapeSpecs::Arrow>(shapes[2]), (ShapeSpecs::Arrow{QPointF(0, 0), QPointF(10, 5), red, 3}));
    // Text without a size gets 28 and the number below gets 36, while lines and outlines default
    // to a width of 3.
    EXPECT_EQ(std::get<ShapeSpecs::Text>(shapes[3]),
              (ShapeSpecs::Text{QPointF(5, 6), QStringLiteral("Hi"), red, 28, 80.0}));
    EXPECT_EQ(std::get<ShapeSpecs::Number>(shapes[4]), (ShapeSpecs::Number{QPointF(5, 6), 2, red, 36}));
    EXPECT_EQ(std::get<ShapeSpecs::Highlight>(shapes[5]).color, QColor(0, 255, 0));
    EXPECT_EQ(std::get<ShapeSpecs::Blur>(shapes[6]).effect, AnnotationMosaicEffect::pixelate);
    EXPECT_EQ(std::get<ShapeSpecs::Blur>(shapes[7]).effect, AnnotationMosaicEffect::smoothBlur);
    EXPECT_EQ(std::get<ShapeSpecs::Number>(shapes[8]).n, 100);
    // The alpha comes last: 80 in hexadecimal is 128. QColor's own parser reads eight digits with
    // the alpha first and would make an opaque dark blue of the same string.
    EXPECT_EQ(std::get<ShapeSpecs::Number>(shapes[8]).color, QColor(255, 0, 0, 128));
    // An empty list is a valid spec, unlike a missing or null one.
    EXPECT_TRUE(AnnotationSpec::decode(R"({"shapes": []})").shapes().empty());
}

TEST(AnnotationSpecTest, BlurStylesInAnyLetterCase)
{
    // A missing style and an empty one both fall back to pixelate. A style of blanks does not; the
    // error table expects it to be rejected.
    EXPECT_EQ(AnnotationSpec::mosaicEffect(std::nullopt), AnnotationMosaicEffect::pixelate);
    EXPECT_EQ(AnnotationSpec::mosaicEffect(QString()), AnnotationMosaicEffect::pixelate);
    EXPECT_EQ(AnnotationSpec::mosaicEffect(QStringLiteral("SECUREBLUR")), AnnotationMosaicEffect::secureBlur);
    EXPECT_EQ(AnnotationSpec::mosaicEffect(QStringLiteral("blackout")), AnnotationMosaicEffect::blackOut);
    // Only the letter case is forgiven, so an added hyphen makes the name unknown.
    EXPECT_THROW(AnnotationSpec::mosaicEffect(QStringLiteral("black-out")), AnnotationSpecError);
}

TEST(AnnotationSpecColorTest, Syntax)
{
    // No colour and an empty one both give the default red, but the single space in the list below
    // is an error: emptiness is judged before the surrounding whitespace is removed.
    EXPECT_EQ(AnnotationSpecColor::parse(std::nullopt), QColor(255, 59, 48));
    EXPECT_EQ(AnnotationSpecColor::parse(QString()), QColor(255, 59, 48));
    EXPECT_EQ(AnnotationSpecColor::parse(QStringLiteral("#FF000080")), QColor(255, 0, 0, 128));
    EXPECT_EQ(AnnotationSpecColor::parse(QStringLiteral("\n#00ff00\t")), QColor(0, 255, 0));
    // Rejected are three-digit shorthand, colour names, a second hash, seven digits, digits that
    // are not hexadecimal, and blanks alone. The hash itself is optional, as the spec with
    // "ff0000" above shows.
    for (const char* bad : {"#F00", "blue", "##ff0000", "#ff00001", "gg0000", " "})
        EXPECT_THROW(AnnotationSpecColor::parse(QString::fromLatin1(bad)), AnnotationSpecError) << bad;
}
