/*
 * Checks how copies of annotations are made: each copy is a new object with its own id, shifted by
 * an offset, while the sources stay as they were. Number markers also get new numbers, worked out
 * from the markers already in the document. Copies come back in the order of the sources, so the
 * tests pair them by index.
 */
#include "Annotation/Editing/AnnotationDuplication.h"
#include "Annotation/Shapes/ArrowAnnotation.h"
#include "Annotation/Shapes/FreehandAnnotation.h"
#include "Annotation/Shapes/NumberAnnotation.h"
#include "Annotation/Shapes/RectangleAnnotation.h"
#include "Annotation/Shapes/TextAnnotation.h"
#include "support/TestColors.h"

#include <gtest/gtest.h>

namespace {


std::shared_ptr<NumberAnnotation> marker(qint64 number)
{
    return std::make_shared<NumberAnnotation>(number, QPointF(0, 0), pureBlue, 28, true);
}

// The cast is unchecked, so the list may hold number markers only.
QList<qint64> numbersOf(const AnnotationList& annotations)
{
    QList<qint64> numbers;
    for (const AnnotationPtr& annotation : annotations)
        numbers.append(std::static_pointer_cast<NumberAnnotation>(annotation)->number());
    return numbers;
}

TEST(AnnotationDuplicationTest, MarkerNumbering)
{
    struct Case
    {
        const char* name;
        QList<qint64> existing;
        QList<qint64> sources;
        QList<qint64> expected;
    };
    // A copy takes the highest existing number plus one, counting on for each further copy, as
    // long as the result is at most 50; after that it keeps its source's number. With {10, 49} the
    // first copy gets 50, the next would be 51, so the sources' 2 and 3 stay.
    const Case cases[] = {
        {"continues after the highest", {1, 2, 3}, {1, 2}, {4, 5}},
        {"stops at 50", {10, 49}, {1, 2, 3}, {50, 2, 3}},
        {"50 or more keeps numbers", {50}, {1, 2}, {1, 2}},
        {"beyond 50 keeps numbers", {70, 3}, {3}, {3}},
        {"empty document keeps numbers", {}, {4, 9}, {4, 9}},
        {"negative highest continues", {-5}, {1}, {-4}},
    };
    for (const Case& c : cases) {
        AnnotationList existing;
        for (qint64 number : c.existing)
            existing.append(marker(number));
        AnnotationList sources;
        for (qint64 number : c.sources)
            sources.append(marker(number));
        EXPECT_EQ(numbersOf(AnnotationDuplication::copies(sources, existing, AnnotationDuplication::duplicateCommandOffset)),
                  c.expected)
            << c.name;
    }
}

TEST(AnnotationDuplicationTest, CopiesAreMovedFreshObjects)
{
    const auto rectangle = std::make_shared<RectangleAnnotation>(QRectF(10, 10, 40, 20), pureBlue, 3, false);
    const auto hiddenArrow = std::make_shared<ArrowAnnotation>(QPointF(0, 0), QPointF(5, 5), pureBlue, 3);
    hiddenArrow->setHidden(true);
    const auto stroke = std::make_shared<FreehandAnnotation>(QList<QPointF>{{0, 0}, {5, 5}}, pureBlue, 3);
    const auto text = std::make_shared<TextAnnotation>("a", QPointF(1, 1), 16, pureBlue, 80);
    const AnnotationList sources = {rectangle, hiddenArrow, stroke, text};

    const AnnotationList copies = AnnotationDuplication::copies(sources, sources, AnnotationDuplication::duplicateCommandOffset);
    ASSERT_EQ(copies.size(), 4);
    for (int index = 0; index < 4; ++index) {
        EXPECT_NE(copies[index].get(), sources[index].get());
        EXPECT_NE(copies[index]->id(), sources[index]->id());
        EXPECT_EQ(copies[index]->isHidden(), sources[index]->isHidden());
    }
    // The command's offset is 12 in both directions, so (10, 10) becomes (22, 22) while the size
    // stays.
    EXPECT_EQ(std::static_pointer_cast<RectangleAnnotation>(copies[0])->rect(), QRectF(22, 22, 40, 20));
    EXPECT_EQ(rectangle->rect(), QRectF(10, 10, 40, 20));
    EXPECT_EQ(std::static_pointer_cast<FreehandAnnotation>(copies[2])->points(), QList<QPointF>({{12, 12}, {17, 17}}));
    EXPECT_EQ(std::static_pointer_cast<TextAnnotation>(copies[3])->width(), 80);
    EXPECT_EQ(std::static_pointer_cast<TextAnnotation>(copies[3])->position(), QPointF(13, 13));

    // A zero offset leaves the copy right on top of its source, the starting point for a drag that
    // moves it later.
    const AnnotationList inPlace = AnnotationDuplication::copies({rectangle}, {}, QPointF());
    EXPECT_EQ(std::static_pointer_cast<RectangleAnnotation>(inPlace[0])->rect(), QRectF(10, 10, 40, 20));
}

}  // namespace
