/*
 * Pins the default background style down to its exact values and fixes what counts as equal for
 * fills and whole styles. A fill is a variant, so two fills are equal when they hold the same
 * alternative with equal contents, and a style compares its fill together with its plain number
 * fields.
 */
#include "Annotation/Background/AnnotationBackgroundPresets.h"
#include "Annotation/Background/AnnotationBackgroundStyle.h"

#include <gtest/gtest.h>

namespace {

TEST(AnnotationBackgroundStyleTest, DefaultStyleUsesTheFirstGradient)
{
    const AnnotationBackgroundStyle style = AnnotationBackgroundStyle::defaultStyle();
    const auto* gradient = std::get_if<AnnotationBackgroundFills::Gradient>(&style.fill);
    ASSERT_TRUE(gradient);
    EXPECT_EQ(gradient->start, (AnnotationBackgroundColor{0.55, 0.36, 0.96, 1}));
    EXPECT_EQ(gradient->end, (AnnotationBackgroundColor{0.2, 0.6, 0.95, 1}));
    EXPECT_EQ(style.padding, 48);
    EXPECT_EQ(style.cornerRadius, 12);
    EXPECT_EQ(style.shadow, 0.5);
    // The preset counts are exact, so adding or removing a gradient or a solid colour has to be
    // matched here.
    EXPECT_EQ(AnnotationBackgroundPresets::gradients().size(), 10);
    EXPECT_EQ(AnnotationBackgroundPresets::solidColors().size(), 9);
}

TEST(AnnotationBackgroundStyleTest, Equality)
{
    const AnnotationBackgroundColor a{0.1, 0.2, 0.3, 1};
    const AnnotationBackgroundColor b{0.4, 0.5, 0.6, 1};
    // The same two colours in swapped order make a different gradient.
    EXPECT_NE(AnnotationBackgroundFill(AnnotationBackgroundFills::Gradient{a, b}), AnnotationBackgroundFill(AnnotationBackgroundFills::Gradient{b, a}));
    EXPECT_EQ(AnnotationBackgroundFill(AnnotationBackgroundFills::Blur{0}), AnnotationBackgroundFill(AnnotationBackgroundFills::Blur{0}));
    // Different alternatives differ even when both hold nothing but zeros.
    EXPECT_NE(AnnotationBackgroundFill(AnnotationBackgroundFills::Blur{0}), AnnotationBackgroundFill(AnnotationBackgroundFills::Solid{{0, 0, 0, 0}}));

    // Pictures compare by image object, not by name or content.
    const auto picture = std::make_shared<const QImage>(4, 4, QImage::Format_ARGB32_Premultiplied);
    // Copying a QImage shares its pixels but creates a second object, so the two shared pointers
    // differ while the content is identical.
    const auto samePixels = std::make_shared<const QImage>(*picture);
    EXPECT_EQ(AnnotationBackgroundFill(AnnotationBackgroundFills::Image{{picture, "a.png"}}), AnnotationBackgroundFill(AnnotationBackgroundFills::Image{{picture, "b.png"}}));
    EXPECT_NE(AnnotationBackgroundFill(AnnotationBackgroundFills::Image{{picture, "a.png"}}), AnnotationBackgroundFill(AnnotationBackgroundFills::Image{{samePixels, "a.png"}}));

    AnnotationBackgroundStyle first = AnnotationBackgroundStyle::defaultStyle();
    AnnotationBackgroundStyle second = first;
    EXPECT_EQ(first, second);
    second.shadow = 0.25;
    EXPECT_NE(first, second);
}

}  // namespace
