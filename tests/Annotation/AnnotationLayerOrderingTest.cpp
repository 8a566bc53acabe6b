/*
 * Checks how dragging rows in the layer panel reorders the annotations. Rows count from the front
 * while the order is stored from the back, so each result reads reversed against the panel.
 */
#include "Annotation/Layers/AnnotationLayerOrdering.h"

#include <gtest/gtest.h>

namespace {

// Layers a (back) to e (front); the panel lists them front first: rows 0..4 are e, d, c, b, a.
TEST(AnnotationLayerOrderingTest, DraggedRowsLandBeforeTheTargetRow)
{
    const QList<QUuid> ids{QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid(),
                           QUuid::createUuid()};
    // Turns letters into the matching ids, 'a' being the first, so that orders can be written as
    // words.
    const auto named = [&](const QString& names) {
        QList<QUuid> order;
        for (const QChar name : names)
            order.append(ids.at(name.unicode() - 'a'));
        return order;
    };
    struct Case
    {
        const char* name;
        QList<int> fromRows;
        int toRow;
        QString order;  // back to front
    };
    // Rows {0, 2} dropped at 5 are e and c: the panel becomes d, b, a, e, c, which is "ceabd" from
    // back to front.
    const Case cases[] = {
        {"front row to below the next", {0}, 2, "abced"},
        {"front row onto itself", {0}, 0, "abcde"},
        {"front row just past itself", {0}, 1, "abcde"},
        {"back row to the top", {4}, 0, "bcdea"},
        {"two rows to the end", {0, 2}, 5, "ceabd"},
        {"repeated and unsorted rows", {2, 0, 2}, 5, "ceabd"},
        {"target past the end", {1}, 99, "dabce"},
        {"target before the start", {3}, -4, "acdeb"},
        {"no row", {}, 2, "abcde"},
        {"a row out of range", {7}, 0, "abcde"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(AnnotationLayerOrdering::orderMovingRows(named("abcde"), test.fromRows, test.toRow), named(test.order))
            << test.name;
}

}  // namespace
