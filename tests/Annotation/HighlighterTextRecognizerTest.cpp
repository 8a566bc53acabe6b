/*
 * Checks that a recognizer asks its line source once per image, drops the result when the image
 * changes or on reset, and asks again after a failure. The fake line source hands out unfinished
 * futures, so each test decides when and in which order runs end. Callbacks and the index are
 * checked only after settle() has let the event loop deliver the outcome.
 */
#include "Annotation/Tools/HighlighterTextRecognizer.h"
#include "OCR/HighlighterTextLineRecognizing.h"

#include <QCoreApplication>
#include <QPromise>

#include <gtest/gtest.h>

namespace {

// Hands out futures the test finishes by hand.
class FakeLineRecognizer final : public HighlighterTextLineRecognizing
{
public:
    QFuture<QList<QRectF>> recognizeLineRects(const QImage&) override
    {
        // QPromise cannot be copied, so the list holds shared pointers. The position in the list
        // is the request number that finish() and fail() take.
        promises.append(std::make_shared<QPromise<QList<QRectF>>>());
        promises.last()->start();
        return promises.last()->future();
    }
    void finish(qsizetype index, const QList<QRectF>& lines)
    {
        promises[index]->addResult(lines);
        promises[index]->finish();
    }
    void fail(qsizetype index)
    {
        // The exception must be stored before finish(), since a finished promise takes no more.
        promises[index]->setException(std::make_exception_ptr(QUnhandledException()));
        promises[index]->finish();
    }

    QList<std::shared_ptr<QPromise<QList<QRectF>>>> promises;
};

void settle()
{
    // Handling one event may post another, hence several rounds.
    for (int round = 0; round < 5; ++round)
        QCoreApplication::processEvents();
}

class HighlighterTextRecognizerTest : public ::testing::Test
{
protected:
    // Declared before recognizer, because members are built in this order and recognizer takes the
    // pointer.
    std::shared_ptr<FakeLineRecognizer> lines = std::make_shared<FakeLineRecognizer>();
    HighlighterTextRecognizer recognizer{lines};
    QImage first = QImage(40, 20, QImage::Format_ARGB32_Premultiplied);
    QImage second = QImage(40, 20, QImage::Format_ARGB32_Premultiplied);
};

TEST_F(HighlighterTextRecognizerTest, RecognisesOncePerImage)
{
    int firstCalls = 0, secondCalls = 0;
    recognizer.recognizeIfNeeded(first, [&] { ++firstCalls; });
    recognizer.recognizeIfNeeded(first, [&] { ++secondCalls; });
    ASSERT_EQ(lines->promises.size(), 1);
    lines->finish(0, {QRectF(0.1, 0.1, 0.5, 0.1), QRectF(0.1, 0.5, 0, 0.1)});
    settle();
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 0);
    ASSERT_TRUE(recognizer.index());
    EXPECT_EQ(recognizer.index()->normalizedLineRects().size(), 1);  // the zero-width box is dropped
    recognizer.recognizeIfNeeded(first, {});
    EXPECT_EQ(lines->promises.size(), 1);
}

TEST_F(HighlighterTextRecognizerTest, ANewImageDropsTheOldResult)
{
    int oldCalls = 0, newCalls = 0;
    recognizer.recognizeIfNeeded(first, [&] { ++oldCalls; });
    recognizer.recognizeIfNeeded(second, [&] { ++newCalls; });
    ASSERT_EQ(lines->promises.size(), 2);
    // The outdated run ends while the second is pending; its lines must reach neither callback nor
    // index.
    lines->finish(0, {QRectF(0, 0, 1, 0.1)});
    settle();
    EXPECT_EQ(oldCalls, 0);
    EXPECT_FALSE(recognizer.index());
    lines->finish(1, {});
    settle();
    EXPECT_EQ(newCalls, 1);
    ASSERT_TRUE(recognizer.index());  // no text: present and empty
    EXPECT_TRUE(recognizer.index()->normalizedLineRects().isEmpty());
}

TEST_F(HighlighterTextRecognizerTest, AFailureIsRetriedOnTheNextRequest)
{
    int calls = 0;
    recognizer.recognizeIfNeeded(first, [&] { ++calls; });
    lines->fail(0);
    settle();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(recognizer.index());
    EXPECT_FALSE(recognizer.isRecognizing());
    recognizer.recognizeIfNeeded(first, [&] { ++calls; });
    ASSERT_EQ(lines->promises.size(), 2);
    lines->finish(1, {QRectF(0, 0, 1, 0.1)});
    settle();
    EXPECT_EQ(calls, 1);

    // After a reset even the same image starts a new run, the third here.
    recognizer.reset();
    EXPECT_FALSE(recognizer.index());
    recognizer.recognizeIfNeeded(first, {});
    EXPECT_EQ(lines->promises.size(), 3);
}

}  // namespace
