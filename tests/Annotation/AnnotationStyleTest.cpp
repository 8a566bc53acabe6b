/*
 * Pins down the tolerance used when colours and metric values are compared, the palette's order
 * and titles, the metric labels, and the summary drawn from a set of selected annotations. The
 * style tests pass plain values to static functions. The selection tests build shapes in memory,
 * hand them to make() and read the optional state it returns. Tests that compare titles or labels
 * set the language override first, so that the expected English strings do not depend on the
 * machine's language.
 */
#include "Annotation/Editing/AnnotationSelectionState.h"
#include "Annotation/Styles/AnnotationStyle.h"
#include "Annotation/Shapes/ArrowAnnotation.h"
#include "Annotation/Shapes/HighlighterAnnotation.h"
#include "Annotation/Shapes/PixelateAnnotation.h"
#include "Annotation/Shapes/RectangleAnnotation.h"
#include "Annotation/Shapes/TextAnnotation.h"
#include "Utilities/L10n.h"
#include "support/TestColors.h"

#include <gtest/gtest.h>

namespace {


TEST(AnnotationStyleTest, ColoursMatchWithinOneThousandth)
{
    const AnnotationColor base(0.5, 0.5, 0.5, 1);
    struct Case
    {
        AnnotationColor other;
        bool match;
    };
    // Each component is compared by itself, alpha included: 0.5009 is 0.0009 away and matches,
    // 0.5011 is 0.0011 away and does not. No case lies at exactly 0.001, where floating-point
    // rounding would decide the result.
    const Case cases[] = {
        {{0.5, 0.5, 0.5, 1}, true},
        {{0.5009, 0.5, 0.5, 1}, true},
        {{0.5, 0.4991, 0.5, 1}, true},
        {{0.5, 0.5, 0.5011, 1}, false},
        {{0.5, 0.5, 0.5, 0.9989}, false},
        {{0.502, 0.5, 0.5, 1}, false},
        {{0.5, 0.5, 0.5, 0.5}, false},  // same colour at another alpha
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AnnotationStyle::colorsMatch(base, c.other), c.match) << c.other.red << " " << c.other.blue << " " << c.other.alpha;
        // The match must not depend on which colour comes first, so every pair is checked both
        // ways.
        EXPECT_EQ(AnnotationStyle::colorsMatch(c.other, base), c.match);
    }
    // Exact equality is the model's identity test: a tiny difference is a different colour there.
    EXPECT_FALSE(base == AnnotationColor(0.5009, 0.5, 0.5, 1));
}

TEST(AnnotationStyleTest, MixedColoursCompareWithTheFirst)
{
    EXPECT_FALSE(AnnotationStyle::hasMixedColors({}));
    // Fewer than two colours cannot be mixed.
    EXPECT_FALSE(AnnotationStyle::hasMixedColors({presetRed}));
    // The first two are equal, so the scan has to go on to the third to find the difference.
    EXPECT_TRUE(AnnotationStyle::hasMixedColors({presetRed, presetRed, presetBlue}));
    // Each neighbour within 0.0006 but the last 0.0012 from the first.
    EXPECT_TRUE(AnnotationStyle::hasMixedColors({{0.5, 0, 0, 1}, {0.5006, 0, 0, 1}, {0.5012, 0, 0, 1}}));
}

TEST(AnnotationStyleTest, DisplayedPreset)
{
    EXPECT_EQ(AnnotationStyle::displayedPreset(presetRed, false), AnnotationColorPreset::red);
    // A colour built from 0–255 components still finds its preset.
    EXPECT_EQ(AnnotationStyle::displayedPreset(AnnotationColor::fromRgb255(255, 59, 48), false), AnnotationColorPreset::red);
    EXPECT_EQ(AnnotationStyle::displayedPreset(AnnotationColor::white(), false), AnnotationColorPreset::white);
    EXPECT_FALSE(AnnotationStyle::displayedPreset({0.3, 0.2, 0.1, 1}, false));
    // The flag wins over the colour: with it set, even an exact preset colour yields no preset.
    EXPECT_FALSE(AnnotationStyle::displayedPreset(presetRed, true));
}

TEST(AnnotationStyleTest, PresetsInPaletteOrder)
{
    L10n::overridePreferredLanguagesForTesting({"en"});
    QStringList titles;
    for (AnnotationColorPreset preset : AnnotationColorPreset::allCases())
        titles.append(preset.title());
    // The order of allCases() is part of what is checked, so moving a preset in the list breaks
    // this test even if its colour and title stay the same.
    EXPECT_EQ(titles, QStringList({"Blue", "Purple", "Pink", "Red", "Orange", "Yellow", "Green", "Cyan", "Black", "White"}));
    EXPECT_EQ(AnnotationColorPreset(AnnotationColorPreset::black).color(), AnnotationColor::black());
}

TEST(AnnotationMetricKindTest, LabelsTruncateTheValue)
{
    L10n::overridePreferredLanguagesForTesting({"en"});
    struct Case
    {
        AnnotationMetricKind kind;
        double value;
        QString label;
    };
    // The value is cut towards zero, not rounded: 3.7 shows 3 and 12.9 shows 12. The negative case
    // tells cutting from flooring, since -2.5 gives -2 where a floor would give -3.
    const Case cases[] = {
        {AnnotationMetricKind::strokeWidth, 3.7, "Width: 3"},
        {AnnotationMetricKind::numberSize, 28, "Size: 28"},
        {AnnotationMetricKind::fontSize, 16, "Font: 16 pt"},
        {AnnotationMetricKind::mosaicRadius, 12.9, "Radius: 12"},
        {AnnotationMetricKind::strokeWidth, -2.5, "Width: -2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.kind.label(c.value), c.label);
    EXPECT_EQ(AnnotationMetricKind(AnnotationMetricKind::strokeWidth).options(), QList<double>({1, 2, 3, 5, 7, 10}));
    EXPECT_EQ(AnnotationMetricKind(AnnotationMetricKind::fontSize).options().size(), 15);
}

TEST(AnnotationSelectionStateTest, EmptySelectionHasNoState)
{
    // An empty selection gives no state at all rather than a state with a count of 0, so callers
    // must test the optional before reading it.
    EXPECT_FALSE(AnnotationSelectionState::make({}));
}

TEST(AnnotationSelectionStateTest, FilledBoxesOfferNoStrokeWidth)
{
    // The filled box has width 7 and the outlined one 3. Only the outlined box contributes a
    // stroke width, so the value is 3 and not mixed; if the filled box counted, two different
    // widths would meet here.
    const auto state = AnnotationSelectionState::make({
        std::make_shared<RectangleAnnotation>(QRectF(0, 0, 5, 5), presetRed, 7, true),
        std::make_shared<RectangleAnnotation>(QRectF(0, 0, 5, 5), presetRed, 3, false),
    });
    ASSERT_TRUE(state);
    EXPECT_EQ(state->selectedCount, 2);
    ASSERT_EQ(state->metricKinds(), QList<AnnotationMetricKind>({AnnotationMetricKind::strokeWidth}));
    EXPECT_EQ(state->metricStates[AnnotationMetricKind::strokeWidth],
              (AnnotationSelectionMetricState{AnnotationMetricKind::strokeWidth, 3, false}));
    EXPECT_TRUE(state->supportsColor);
    EXPECT_FALSE(state->showsMixedColor);
}

TEST(AnnotationSelectionStateTest, RedactionAndHighlighterSummaries)
{
    // A redaction shape carries no colour, so the colour stays unset instead of falling back to a
    // default, while the effect and its radius are offered.
    const auto pixelate = AnnotationSelectionState::make(
        {std::make_shared<PixelateAnnotation>(QRectF(), AnnotationMosaicEffect::secureBlur, 16)});
    ASSERT_TRUE(pixelate);
    EXPECT_FALSE(pixelate->supportsColor);
    EXPECT_FALSE(pixelate->color);
    EXPECT_TRUE(pixelate->supportsMosaicEffect);
    EXPECT_EQ(pixelate->mosaicEffect, AnnotationMosaicEffect::secureBlur);
    EXPECT_EQ(pixelate->metricKinds(), QList<AnnotationMetricKind>({AnnotationMetricKind::mosaicRadius}));
    EXPECT_TRUE(pixelate->isStylable);

    // With differing effects the first annotation supplies the value shown, and the flag reports
    // that the others disagree.
    const auto blackOut = AnnotationSelectionState::make(
        {std::make_shared<PixelateAnnotation>(QRectF(), AnnotationMosaicEffect::blackOut, 16),
         std::make_shared<PixelateAnnotation>(QRectF(), AnnotationMosaicEffect::pixelate, 16)});
    EXPECT_TRUE(blackOut->showsMixedMosaicEffect);
    EXPECT_EQ(blackOut->mosaicEffect, AnnotationMosaicEffect::blackOut);

    // A radius of 16 is passed in, but it has no use for a black-out, so no metric is offered.
    const auto onlyBlackOut = AnnotationSelectionState::make(
        {std::make_shared<PixelateAnnotation>(QRectF(), AnnotationMosaicEffect::blackOut, 16)});
    EXPECT_TRUE(onlyBlackOut->metricStates.isEmpty());

    // The highlighter is the opposite case to the redaction shapes: it has a colour but neither a
    // metric nor an effect.
    const auto highlighter = AnnotationSelectionState::make({std::make_shared<HighlighterAnnotation>(QRectF(), presetRed)});
    EXPECT_EQ(highlighter->color, presetRed);
    EXPECT_TRUE(highlighter->metricStates.isEmpty());
    EXPECT_FALSE(highlighter->supportsMosaicEffect);
}

TEST(AnnotationSelectionStateTest, MetricMixingAndKindOrder)
{
    // Widths 3 and 3.0005 differ by 0.0005 and count as the same, while the colours are judged
    // separately and are mixed.
    const auto almostSame = AnnotationSelectionState::make({
        std::make_shared<ArrowAnnotation>(QPointF(), QPointF(1, 1), presetRed, 3),
        std::make_shared<ArrowAnnotation>(QPointF(), QPointF(1, 1), presetBlue, 3.0005),
    });
    EXPECT_FALSE(almostSame->metricStates[AnnotationMetricKind::strokeWidth].isMixed);
    EXPECT_TRUE(almostSame->showsMixedColor);
    EXPECT_EQ(almostSame->color, presetRed);

    // A difference of 0.002 is enough to mix the widths. The value shown is still the first one,
    // 3, not an average.
    const auto mixed = AnnotationSelectionState::make({
        std::make_shared<ArrowAnnotation>(QPointF(), QPointF(1, 1), presetRed, 3),
        std::make_shared<ArrowAnnotation>(QPointF(), QPointF(1, 1), presetRed, 3.002),
    });
    EXPECT_TRUE(mixed->metricStates[AnnotationMetricKind::strokeWidth].isMixed);
    EXPECT_EQ(mixed->metricStates[AnnotationMetricKind::strokeWidth].metricValue, 3);

    // The text is selected before the arrow, yet stroke width is listed before font size: the
    // kinds have a fixed order that does not follow the selection.
    const auto kinds = AnnotationSelectionState::make({
        std::make_shared<TextAnnotation>("a", QPointF(), 16, presetRed, std::nullopt),
        std::make_shared<ArrowAnnotation>(QPointF(), QPointF(1, 1), presetRed, 3),
    });
    EXPECT_EQ(kinds->metricKinds(), QList<AnnotationMetricKind>({AnnotationMetricKind::strokeWidth, AnnotationMetricKind::fontSize}));
}

}  // namespace
