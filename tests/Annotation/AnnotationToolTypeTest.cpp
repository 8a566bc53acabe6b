/*
 * Fixes the lookup tables attached to each tool type: raw names, keyboard letters, icons, tooltips
 * and the style controls a tool offers. Several tests walk allCases(), so a newly added tool is
 * checked there without being listed by hand. The tooltip test switches the language override and
 * sets it back to English at the end, because the override stays in force after the test that set
 * it.
 */
#include "Annotation/Redaction/AnnotationMosaicEffect.h"
#include "Annotation/Tools/AnnotationToolType.h"
#include "Utilities/L10n.h"

#include <gtest/gtest.h>

namespace {

TEST(AnnotationToolTypeTest, RawValuesRoundTripInPickerOrder)
{
    // The list fixes both spelling and order; inserting, renaming or moving a tool changes it.
    const QStringList expected = {"Move", "Arrow", "Line", "Number", "Rectangle", "Circle", "Text", "Freehand", "Highlighter", "Pixelate"};
    QStringList rawValues;
    for (AnnotationToolType tool : AnnotationToolType::allCases()) {
        rawValues.append(tool.rawValue());
        EXPECT_EQ(AnnotationToolType::fromRawValue(tool.rawValue()), tool);
        EXPECT_EQ(tool.id(), tool.rawValue());
    }
    EXPECT_EQ(rawValues, expected);
    // The lookup is exact: another case, a leading space, an empty string or an unknown name gives
    // no tool rather than a default one.
    for (const QString text : {"freehand", "FREEHAND", "", " Freehand", "Brush"})
        EXPECT_FALSE(AnnotationToolType::fromRawValue(text)) << text.toStdString();
}

TEST(AnnotationToolTypeTest, KeyboardLetters)
{
    // Two letters, m and v, lead to the move tool. The circle is reached through o, and c is left
    // without a tool. Capitals find nothing by themselves, so the caller must lower-case the key
    // before asking.
    const std::pair<char16_t, std::optional<AnnotationToolType>> cases[] = {
        {u'r', AnnotationToolType::rectangle}, {u'o', AnnotationToolType::circle}, {u'l', AnnotationToolType::line},
        {u'n', AnnotationToolType::number},    {u'a', AnnotationToolType::arrow},  {u'm', AnnotationToolType::move},
        {u'v', AnnotationToolType::move},      {u'f', AnnotationToolType::freehand}, {u't', AnnotationToolType::text},
        {u'h', AnnotationToolType::highlighter}, {u'p', AnnotationToolType::pixelate}, {u'c', std::nullopt},
        {u'R', std::nullopt}, {u'1', std::nullopt}, {u' ', std::nullopt},
    };
    for (const auto& [letter, tool] : cases)
        EXPECT_EQ(AnnotationToolType::fromKeyboardCharacter(QChar(letter)), tool) << char(letter);
    // The canvas lower-cases the key first.
    EXPECT_EQ(AnnotationToolType::fromKeyboardCharacter(QChar(u'R').toLower()), AnnotationToolType::rectangle);
}

TEST(AnnotationToolTypeTest, OnlyRectangleAndCircleHaveFilledIcons)
{
    for (AnnotationToolType tool : AnnotationToolType::allCases()) {
        // For every other tool, asking for the filled icon must give the same name as the plain
        // one, so callers can pass the flag without checking the tool.
        const bool differs = tool.icon(true) != tool.icon(false);
        EXPECT_EQ(differs, tool == AnnotationToolType::rectangle || tool == AnnotationToolType::circle)
            << tool.rawValue().toStdString();
    }
    EXPECT_EQ(AnnotationToolType(AnnotationToolType::rectangle).icon(true), "square.fill");
    EXPECT_EQ(AnnotationToolType(AnnotationToolType::pixelate).icon(false), "rectangle.pattern.checkered");
}

TEST(AnnotationToolTypeTest, TooltipsAreLocalisedTitles)
{
    L10n::overridePreferredLanguagesForTesting({"en-US"});
    // In English the title is identical to the raw value, so the raw names can serve as the
    // expected text here.
    for (AnnotationToolType tool : AnnotationToolType::allCases())
        EXPECT_EQ(tool.tooltip(), tool.rawValue());
    L10n::overridePreferredLanguagesForTesting({"zh-Hans-CN"});
    EXPECT_EQ(AnnotationToolType(AnnotationToolType::arrow).tooltip(), QString::fromUtf8("箭头"));
    EXPECT_EQ(AnnotationMosaicEffects::title(AnnotationMosaicEffect::blackOut), QString::fromUtf8("涂黑"));
    // Without this, tests that run later in the same process would read Chinese titles.
    L10n::overridePreferredLanguagesForTesting({"en-US"});
}

TEST(AnnotationToolTypeTest, StyleProfiles)
{
    using Kind = AnnotationMetricKind;
    struct Case
    {
        // The fields after the tool say whether it takes a colour, which metric it offers if any,
        // whether it has a mosaic effect, and the heading of its controls.
        AnnotationToolType tool;
        bool color;
        std::optional<AnnotationMetricKind> metric;
        bool effect;
        QString label;
    };
    // The move tool offers nothing and the highlighter only a colour. Pixelate is the reverse of
    // the drawing tools: no colour, but an effect and a radius, under a heading of its own.
    const Case cases[] = {
        {AnnotationToolType::move, false, std::nullopt, false, "Style"},
        {AnnotationToolType::arrow, true, Kind::strokeWidth, false, "Style"},
        {AnnotationToolType::line, true, Kind::strokeWidth, false, "Style"},
        {AnnotationToolType::number, true, Kind::numberSize, false, "Style"},
        {AnnotationToolType::rectangle, true, Kind::strokeWidth, false, "Style"},
        {AnnotationToolType::circle, true, Kind::strokeWidth, false, "Style"},
        {AnnotationToolType::text, true, Kind::fontSize, false, "Style"},
        {AnnotationToolType::freehand, true, Kind::strokeWidth, false, "Style"},
        {AnnotationToolType::highlighter, true, std::nullopt, false, "Style"},
        {AnnotationToolType::pixelate, false, Kind::mosaicRadius, true, "Pixelate"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.tool.styleProfile(), (AnnotationStyleProfile{c.color, c.metric, c.effect, c.label}))
            << c.tool.rawValue().toStdString();
}

}  // namespace
