/*
 * Drives the annotation canvas in a real window with synthetic mouse, key, wheel and input method
 * events, then checks the document, the selection, the cursor or the painted pixels. Events go to
 * the canvas or its open text field; the tool handler turns them into annotations in the
 * orchestrator's document, which the tests read back. Positions are given in canvas points and
 * converted just before sending. Most checks end with undo, since a gesture has to come back as
 * one step. The window must be exposed and the canvas focused before a test body runs.
 */
#include "Annotation/Editing/AnnotationStateCapture.h"
#include "Annotation/Shapes/AnnotationGeometry.h"
#include "Annotation/Shapes/ArrowAnnotation.h"
#include "Annotation/Shapes/CircleAnnotation.h"
#include "Annotation/Shapes/FreehandAnnotation.h"
#include "Annotation/Shapes/HighlighterAnnotation.h"
#include "Annotation/Shapes/HighlighterTextLineIndex.h"
#include "Annotation/Shapes/LineAnnotation.h"
#include "Annotation/Shapes/NumberAnnotation.h"
#include "Annotation/Shapes/PixelateAnnotation.h"
#include "Annotation/Shapes/RectangleAnnotation.h"
#include "Annotation/Shapes/TextAnnotation.h"
#include "Annotation/Tools/ArrowToolHandler.h"
#include "Annotation/Tools/CircleToolHandler.h"
#include "Annotation/Tools/FreehandToolHandler.h"
#include "Annotation/Tools/HighlighterToolHandler.h"
#include "Annotation/Tools/LineToolHandler.h"
#include "Annotation/Tools/NumberToolHandler.h"
#include "Annotation/Tools/PixelateToolHandler.h"
#include "Annotation/Tools/RectangleToolHandler.h"
#include "Annotation/Tools/TextToolHandler.h"
#include "OCR/HighlighterTextLineRecognizing.h"
#include "UI/Canvas/AnnotationCanvasScrollArea.h"
#include "UI/Canvas/AnnotationCanvasView.h"
#include "UI/Canvas/AnnotationTextInputView.h"
#include "support/QueuedWork.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Text lines come from a fixed list instead of the text recognition.
class FixedLineRecognizer final : public HighlighterTextLineRecognizing
{
public:
    QFuture<QList<QRectF>> recognizeLineRects(const QImage&) override
    {
        // The rectangle is in fractions of the image, whatever image is passed in: on 400 × 300 it
        // spans x 40...360.
        return QtFuture::makeReadyFuture(QList<QRectF>{QRectF(0.1, 0.4, 0.8, 0.1)});
    }
};

// Squares of 20 pixels alternate between two light greys, starting with the lighter at (0, 0).
// Neither is pure white, so white pixels in a grab must come from something drawn on top.
QImage checkerImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    for (int y = 0; y < height; y += 20) {
        for (int x = 0; x < width; x += 20)
            painter.fillRect(x, y, 20, 20, ((x + y) / 20) % 2 ? QColor(230, 230, 230) : QColor(250, 250, 250));
    }
    return image;
}

class AnnotationCanvasX11Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        canvas = new AnnotationCanvasView(QSizeF(400, 300), std::make_shared<FixedLineRecognizer>());
        canvas->setSourceImage(checkerImage(400, 300));
        scrollArea.setCanvas(canvas);
        scrollArea.resize(600, 500);
        scrollArea.show();
        // A fatal failure in SetUp skips the test body, so no test runs against a window that
        // never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&scrollArea, 15000));
        scrollArea.activateWindow();
        canvas->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return canvas->hasFocus(); }, 10000));
    }

    // Setting the handler is not enough; the orchestrator must also be told of the change. Both
    // calls belong together and in this order.
    void useTool(std::shared_ptr<AnnotationToolHandler> tool)
    {
        canvas->orchestrator().setCurrentToolHandler(std::move(tool));
        canvas->orchestrator().handleToolChanged();
    }
    // Rounds to whole widget pixels, so at magnification 1 whole canvas points arrive exactly.
    QPoint at(QPointF point) const { return canvas->canvasToWidget(point).toPoint(); }
    // Clicks the text tool at `point`: the field it opens, or null.
    AnnotationTextInputView* openTextField(QPointF point)
    {
        useTool(std::make_shared<TextToolHandler>());
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, at(point));
        return canvas->textEditor().textView();
    }
    void press(QPointF point, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mousePress(canvas, Qt::LeftButton, modifiers, at(point));
    }
    // QTest::mouseMove takes no modifiers, so the general mouseEvent is used to keep Alt and the
    // like held during a drag.
    void move(QPointF point, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseEvent(QTest::MouseMove, canvas, Qt::NoButton, modifiers, at(point));
    }
    void release(QPointF point, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseRelease(canvas, Qt::LeftButton, modifiers, at(point));
    }
    // Sends four events: press, a move to the midpoint, a move to the end and the release. The
    // freehand case below counts on them, expecting a stroke of four points.
    void dragGesture(QPointF from, QPointF to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        press(from, modifiers);
        const QPointF middle((from.x() + to.x()) / 2, (from.y() + to.y()) / 2);
        move(middle, modifiers);
        move(to, modifiers);
        release(to, modifiers);
    }
    void doubleClick(QPointF point)
    {
        // What X11 sends: press, release, double-click, release.
        QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, at(point));
        QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, at(point));
        QTest::mouseDClick(canvas, Qt::LeftButton, Qt::NoModifier, at(point));
        QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, at(point));
    }
    // Sets the timestamps by hand, so tests can choose the gap between two keys without really
    // waiting. The local events hide the press and release helpers of the same name.
    void typeKey(QWidget* target, int key, const QString& text, qulonglong timestampMs,
                 Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        press.setTimestamp(timestampMs);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        release.setTimestamp(timestampMs);
        QApplication::sendEvent(target, &release);
    }
    const AnnotationDocument& document() const { return canvas->orchestrator().document(); }
    // Annotations are shared objects that change in place. Comparing captured states rather than
    // pointers is what shows whether undo restored the values.
    QList<AnnotationStateCapture> states() const
    {
        QList<AnnotationStateCapture> captures;
        for (const AnnotationPtr& annotation : document().annotations)
            captures.append(AnnotationStateCapture::capture(*annotation));
        return captures;
    }
    // Puts the shape straight into the document without a gesture. The returned pointer is the
    // document's own object, so a test can read its rectangle after a drag.
    std::shared_ptr<RectangleAnnotation> addSelectedRectangle(const QRectF& rect)
    {
        auto shape = std::make_shared<RectangleAnnotation>(rect, AnnotationColor(1, 0, 0), 3, false);
        canvas->orchestrator().mutableDocument().add({shape});
        canvas->orchestrator().selectAnnotations({shape->id()});
        return shape;
    }

    AnnotationCanvasScrollArea scrollArea;
    AnnotationCanvasView* canvas = nullptr;
};

TEST_F(AnnotationCanvasX11Test, EveryToolDrawsItsShape)
{
    struct Case
    {
        const char* name;
        std::shared_ptr<AnnotationToolHandler> tool;
        std::function<bool(const Annotation&)> matches;
    };
    const Case cases[] = {
        {"arrow", std::make_shared<ArrowToolHandler>(),
         [](const Annotation& a) {
             const auto* arrow = dynamic_cast<const ArrowAnnotation*>(&a);
             // The arrow keeps the direction of the drag, from lower left to upper right.
             return arrow && arrow->startPoint() == QPointF(50, 100) && arrow->endPoint() == QPointF(150, 50);
         }},
        {"line", std::make_shared<LineToolHandler>(), [](const Annotation& a) { return dynamic_cast<const LineAnnotation*>(&a); }},
        {"rectangle", std::make_shared<RectangleToolHandler>(),
         [](const Annotation& a) {
             const auto* shape = dynamic_cast<const RectangleAnnotation*>(&a);
             // The drag runs upwards from y 100 to 50, yet the rectangle must come out normalised,
             // with its top at 50 and a height of 50.
             return shape && shape->rect() == QRectF(50, 50, 100, 50);
         }},
        {"circle", std::make_shared<CircleToolHandler>(), [](const Annotation& a) { return dynamic_cast<const CircleAnnotation*>(&a); }},
        {"freehand", std::make_shared<FreehandToolHandler>(),
         [](const Annotation& a) {
             const auto* stroke = dynamic_cast<const FreehandAnnotation*>(&a);
             return stroke && stroke->points().size() == 4;
         }},
        {"pixelate", std::make_shared<PixelateToolHandler>(), [](const Annotation& a) { return dynamic_cast<const PixelateAnnotation*>(&a); }},
        {"highlighter", std::make_shared<HighlighterToolHandler>(),
         [](const Annotation& a) { return dynamic_cast<const HighlighterAnnotation*>(&a); }},
    };
    for (const Case& test : cases) {
        // Starts each case with an empty document, so a count of 1 means that this drag alone made
        // one shape.
        canvas->orchestrator().mutableDocument() = AnnotationDocument();
        useTool(test.tool);
        dragGesture({50, 100}, {150, 50});
        ASSERT_EQ(document().annotations.size(), 1) << test.name;
        EXPECT_TRUE(test.matches(*document().annotations.last())) << test.name;
    }
    // Markers are placed by a click, not a drag. The highlighter's document is still there, so
    // only the last annotation is looked at.
    auto number = std::make_shared<NumberToolHandler>();
    useTool(number);
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, at({300, 200}));
    const auto* marker = dynamic_cast<const NumberAnnotation*>(document().annotations.last().get());
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->center(), QPointF(300, 200));
}

TEST_F(AnnotationCanvasX11Test, HighlighterSnapsToTheRecognisedLine)
{
    useTool(std::make_shared<HighlighterToolHandler>());
    // The line lies at y 120...150 of the 400 × 300 image (unit rect 0.4...0.5).
    const std::optional<QRectF> line =
        HighlighterTextLineIndex({QRectF(0.1, 0.4, 0.8, 0.1)}).textLineRect({100, 140}, QRectF(0, 0, 400, 300));
    ASSERT_TRUE(line);
    // The fixed recognition result arrives through the event loop.
    ASSERT_TRUE(queuedWorkRan());
    // The drag starts inside the line and rises by one point, so the band can only match if it
    // takes its top and height from the line and not from the pointer.
    dragGesture({100, 140}, {200, 139});
    ASSERT_EQ(document().annotations.size(), 1);
    const auto* band = dynamic_cast<const HighlighterAnnotation*>(document().annotations.last().get());
    ASSERT_TRUE(band);
    EXPECT_DOUBLE_EQ(band->rect().top(), line->top());
    EXPECT_DOUBLE_EQ(band->rect().height(), line->height());
}

TEST_F(AnnotationCanvasX11Test, MovingAndResizingByEachHandleUndoExactly)
{
    useTool(std::make_shared<RectangleToolHandler>());
    const auto shape = addSelectedRectangle({100, 120, 100, 80});
    const QList<AnnotationStateCapture> original = states();
    // Each drag goes 10 points sideways and 10 up. A corner follows both: top-left gives {90, 110,
    // 110, 90}. A side follows only its own axis, so left changes x and width but not y. The body
    // moves without changing size.
    const struct
    {
        const char* handle;
        QPointF from;
        QPointF to;
        QRectF expected;
    } cases[] = {
        {"top-left", {100, 120}, {90, 110}, {90, 110, 110, 90}},
        {"top-right", {200, 120}, {210, 110}, {100, 110, 110, 90}},
        {"bottom-left", {100, 200}, {90, 190}, {90, 120, 110, 70}},
        {"bottom-right", {200, 200}, {210, 190}, {100, 120, 110, 70}},
        {"left", {100, 160}, {90, 150}, {90, 120, 110, 80}},
        {"right", {200, 160}, {210, 150}, {100, 120, 110, 80}},
        {"top", {150, 120}, {160, 110}, {100, 110, 100, 90}},
        {"bottom", {150, 200}, {160, 190}, {100, 120, 100, 70}},
        {"body", {150, 160}, {160, 150}, {110, 110, 100, 80}},
    };
    for (const auto& test : cases) {
        dragGesture(test.from, test.to);
        EXPECT_EQ(shape->rect(), test.expected) << test.handle;
        EXPECT_EQ(document().selectedIDs, QSet<QUuid>{shape->id()}) << test.handle;
        // The start points are absolute, so each case needs the original rectangle back before the
        // next one begins.
        QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(states(), original) << test.handle;
    }
    const QList<AnnotationStateCapture> undone = states();
    dragGesture({150, 160}, {170, 160});
    const QList<AnnotationStateCapture> moved = states();
    QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(states(), undone);
    // Adding Shift turns undo into redo, which must give the moved state again.
    QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(states(), moved);
}

TEST_F(AnnotationCanvasX11Test, HandlesAreDrawnOnTheCornersOnScreenAfterAVerticalResize)
{
    useTool(std::make_shared<RectangleToolHandler>());
    const auto shape = addSelectedRectangle({100, 120, 100, 80});
    ASSERT_EQ(canvas->magnification(), 1);
    dragGesture({150, 200}, {150, 240});  // the bottom side downwards
    ASSERT_EQ(shape->rect(), QRectF(100, 120, 100, 120));
    // At magnification 1 a canvas point is a widget pixel. The white squares sit on the corners of the outline
    // (98.5, 118.5)...(201.5, 241.5), and none is left where the bottom corners were.
    const QImage shown = canvas->grab().toImage();
    // The checkerboard has no pure white, so a white pixel here proves that a handle was painted.
    EXPECT_EQ(shown.pixel(98, 118), qRgb(255, 255, 255));
    EXPECT_EQ(shown.pixel(201, 118), qRgb(255, 255, 255));
    EXPECT_EQ(shown.pixel(98, 241), qRgb(255, 255, 255));
    EXPECT_EQ(shown.pixel(201, 241), qRgb(255, 255, 255));
    // The bottom edge was at y 200 before the drag, with its outline at 201.5. White here would be
    // a handle left at the old place.
    EXPECT_NE(shown.pixel(98, 201), qRgb(255, 255, 255));
}

TEST_F(AnnotationCanvasX11Test, AltDragDuplicatesAndOneUndoRemovesTheCopy)
{
    useTool(std::make_shared<RectangleToolHandler>());
    const auto shape = addSelectedRectangle({100, 120, 100, 80});
    dragGesture({150, 160}, {200, 160}, Qt::AltModifier);
    ASSERT_EQ(document().annotations.size(), 2);
    // The original must stay where it was; only the copy moves, by 50 points from x 100 to 150.
    EXPECT_EQ(shape->rect(), QRectF(100, 120, 100, 80));
    const auto copy = std::dynamic_pointer_cast<RectangleAnnotation>(document().annotations.last());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->rect(), QRectF(150, 120, 100, 80));
    EXPECT_EQ(document().selectedIDs, QSet<QUuid>{copy->id()});
    // Duplicating and moving count as one step, so a single undo leaves just the original.
    QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(document().annotations, AnnotationList{shape});
    QTest::keyClick(canvas, Qt::Key_D, Qt::ControlModifier);  // nothing selected after the undo removed the copy
    EXPECT_EQ(document().annotations.size(), 1);
}

TEST_F(AnnotationCanvasX11Test, TextIsTypedInPlaceAndCommittedByClickOrEscape)
{
    AnnotationTextInputView* field = openTextField({60, 100});
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->hasFocus());
    // One line high, centred on the click.
    EXPECT_NEAR(field->frame().center().y(), 100, 0.01);
    QTest::keyClicks(field, QStringLiteral("Hello"));
    // Copied by value, because the field is gone after the commit and its frame could no longer be
    // asked for.
    const QRectF typedFrame = field->frame();
    EXPECT_GT(typedFrame.width(), 20);

    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, at({300, 250}));  // commits, draws nothing
    ASSERT_EQ(document().annotations.size(), 1);
    const auto text = std::dynamic_pointer_cast<TextAnnotation>(document().annotations.first());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), QStringLiteral("Hello"));
    // A text's position is its bottom-left corner, hence the comparison with that corner of the
    // field.
    EXPECT_EQ(text->position(), typedFrame.bottomLeft());  // no jump on commit: the text stands where the field did
    EXPECT_FALSE(canvas->textEditor().textView());

    // Double-click edits it; Escape commits the change; one undo returns the old text.
    doubleClick({80, 95});
    field = canvas->textEditor().textView();
    ASSERT_TRUE(field);
    // Moves the caret behind the old text, so the new letters are appended wherever the caret
    // stood on opening.
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClicks(field, QStringLiteral(" world"));
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(canvas->textEditor().textView());
    EXPECT_EQ(text->text(), QStringLiteral("Hello world"));
    EXPECT_TRUE(canvas->hasFocus());
    QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text->text(), QStringLiteral("Hello"));
    // Creating the text was a step of its own, so the second undo removes the whole annotation.
    QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(document().annotations.isEmpty());
}

// The field grows downwards from the text's top while a line is added; the committed text stays where the field
// showed it, and one undo brings back the one-line text where it was.
TEST_F(AnnotationCanvasX11Test, ALineAddedToATextKeepsItsTopOnCommit)
{
    AnnotationTextInputView* field = openTextField({60, 100});
    ASSERT_TRUE(field);
    QTest::keyClicks(field, QStringLiteral("Hello"));
    QTest::keyClick(field, Qt::Key_Escape);
    ASSERT_EQ(document().annotations.size(), 1);
    const auto text = std::dynamic_pointer_cast<TextAnnotation>(document().annotations.first());
    // Bounds of the single line, kept for two later checks: the top must not move while editing,
    // and undo must return to exactly this rectangle.
    const QRectF oneLine = AnnotationGeometry::textBounds(*text);

    doubleClick(oneLine.center());
    field = canvas->textEditor().textView();
    ASSERT_TRUE(field);
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClicks(field, QStringLiteral("world"));
    // Taken while the field is open; after the commit the text must fill the very same area.
    const QRectF shown = field->frame();
    EXPECT_EQ(shown.top(), oneLine.top());
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(text->text(), QStringLiteral("Hello\nworld"));
    EXPECT_EQ(AnnotationGeometry::textBounds(*text), shown);

    QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text->text(), QStringLiteral("Hello"));
    EXPECT_EQ(AnnotationGeometry::textBounds(*text), oneLine);
}

// A text typed in the field, then Pixelate chosen while the field is still open: the first drag over the
// picture pixelates what it covers, as the canvas shows it.
TEST_F(AnnotationCanvasX11Test, TheFirstDragAfterTypingTextAndChoosingPixelateRedacts)
{
    // The text sits at y 260, well below the area dragged over later, which ends at y 180.
    AnnotationTextInputView* field = openTextField({60, 260});
    ASSERT_TRUE(field);
    QTest::keyClicks(field, QStringLiteral("password:"));
    useTool(std::make_shared<PixelateToolHandler>());

    // The drag starts at the lower corner, so the rectangle has to be normalised before it can be
    // grabbed.
    const QRect covered = QRect(at({100, 180}), at({260, 100})).normalized();
    // Grabbed after the switch of tool, so changing the tool cannot account for a difference
    // between the two pictures.
    const QImage before = canvas->grab(covered).toImage();
    dragGesture({100, 180}, {260, 100});
    // Two annotations: the text from the field that was still open, and the new pixelated area.
    ASSERT_EQ(document().annotations.size(), 2);
    EXPECT_TRUE(dynamic_cast<const PixelateAnnotation*>(document().annotations.last().get()));
    canvas->repaint();
    EXPECT_NE(canvas->grab(covered).toImage(), before) << "the checkerboard under the drag is pixelated";
}

TEST_F(AnnotationCanvasX11Test, KeypadEnterCommitsAndReturnBreaksTheLine)
{
    AnnotationTextInputView* field = openTextField({60, 100});
    ASSERT_TRUE(field);
    QTest::keyClicks(field, QStringLiteral("a"));
    // Qt reports the main key as Key_Return and the keypad's as Key_Enter, so the field can treat
    // them differently: the first breaks the line, the second commits.
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClicks(field, QStringLiteral("b"));
    QTest::keyClick(field, Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_EQ(document().annotations.size(), 1);
    EXPECT_EQ(std::dynamic_pointer_cast<TextAnnotation>(document().annotations.first())->text(), QStringLiteral("a\nb"));
}

TEST_F(AnnotationCanvasX11Test, TextBeingComposedByAnInputMethodIsKeptOnCommit)
{
    AnnotationTextInputView* field = openTextField({60, 100});
    ASSERT_TRUE(field);
    QTest::keyClicks(field, QStringLiteral("A"));
    // The first argument is preedit text, which is shown in the field but not yet part of its
    // content.
    QInputMethodEvent composing(QString::fromUtf8("\u4f60\u597d"), {});
    QApplication::sendEvent(field, &composing);
    QTest::keyClick(field, Qt::Key_Escape);  // the input method's, while composing
    EXPECT_TRUE(canvas->textEditor().textView());
    // A click outside commits even in the middle of composing, and the unfinished characters must
    // be saved after the "A".
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, at({300, 250}));
    ASSERT_EQ(document().annotations.size(), 1);
    EXPECT_EQ(std::dynamic_pointer_cast<TextAnnotation>(document().annotations.first())->text(),
              QString::fromUtf8("A\u4f60\u597d"));
}

TEST_F(AnnotationCanvasX11Test, DigitsRenumberTheSelectedMarkerWithinTheRunWindow)
{
    auto marker = std::make_shared<NumberAnnotation>(3, QPointF(200, 150), AnnotationColor(1, 0, 0), 28, true);
    canvas->orchestrator().mutableDocument().add({marker});
    canvas->orchestrator().selectAnnotations({marker->id()});
    // The digits are 200 ms apart and join to 12. In the second pair the gap is 400 ms, so the 2
    // starts a new number and replaces the 1.
    typeKey(canvas, Qt::Key_1, "1", 10000);
    typeKey(canvas, Qt::Key_2, "2", 10200);
    EXPECT_EQ(marker->number(), 12);
    typeKey(canvas, Qt::Key_1, "1", 20000);
    typeKey(canvas, Qt::Key_2, "2", 20400);
    EXPECT_EQ(marker->number(), 2);
    // A single undo goes back to 3, past all the numbers typed in between.
    QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(marker->number(), 3);
}

TEST_F(AnnotationCanvasX11Test, KeysDeleteDeselectAndPickTools)
{
    // Stays empty until the signal arrives, which tells "no request" apart from a wrong tool.
    std::optional<AnnotationToolType> requested;
    QObject::connect(canvas, &AnnotationCanvasView::toolShortcutRequested, [&](AnnotationToolType tool) { requested = tool; });
    // Shift is held, yet the key must pick the same tool as a plain 'a'.
    QTest::keyClick(canvas, Qt::Key_A, Qt::ShiftModifier);
    ASSERT_TRUE(requested);
    EXPECT_EQ(*requested, AnnotationToolType::fromKeyboardCharacter('a').value());

    addSelectedRectangle({10, 240, 50, 50});
    QTest::keyClick(canvas, Qt::Key_Escape);
    EXPECT_TRUE(document().selectedIDs.isEmpty());
    // Escape has just cleared the selection, so the shape is selected again before the delete key
    // is tried.
    canvas->orchestrator().selectAnnotations({document().annotations.first()->id()});
    QTest::keyClick(canvas, Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_TRUE(document().annotations.isEmpty());
}

TEST_F(AnnotationCanvasX11Test, CursorShowsEachHandlesDirection)
{
    useTool(std::make_shared<RectangleToolHandler>());
    addSelectedRectangle({100, 120, 100, 80});
    // Opposite corners share a diagonal and opposite sides share an axis. The body shows the open
    // hand, and empty canvas shows the arrow while something is selected.
    const struct
    {
        QPointF point;
        Qt::CursorShape shape;
    } cases[] = {
        {{100, 120}, Qt::SizeFDiagCursor}, {{200, 200}, Qt::SizeFDiagCursor}, {{200, 120}, Qt::SizeBDiagCursor},
        {{100, 200}, Qt::SizeBDiagCursor}, {{100, 160}, Qt::SizeHorCursor},   {{200, 160}, Qt::SizeHorCursor},
        {{150, 120}, Qt::SizeVerCursor},   {{150, 200}, Qt::SizeVerCursor},   {{150, 160}, Qt::OpenHandCursor},
        {{350, 50}, Qt::ArrowCursor},
    };
    // Hover moves reach the canvas through the window system's queue, later on a busy machine.
    const auto shapeAfterMoving = [&](const QPointF& point, Qt::CursorShape expected) {
        move(point);
        (void)QTest::qWaitFor([&] { return canvas->cursor().shape() == expected; }, 15000);
        // Returned after a timeout too, so the comparison names the cursor that was really shown.
        return canvas->cursor().shape();
    };
    for (const auto& test : cases)
        EXPECT_EQ(shapeAfterMoving(test.point, test.shape), test.shape) << test.point.x() << "," << test.point.y();
    // With nothing selected, the same empty spot shows the drawing cross instead of the arrow.
    canvas->orchestrator().deselect();
    EXPECT_EQ(shapeAfterMoving({350, 50}, Qt::CrossCursor), Qt::CrossCursor);
}

TEST_F(AnnotationCanvasX11Test, ZoomKeysAndWheelKeepTheAnchor)
{
    // Each key press changes the zoom by 0.1: up to 1.1, then twice down to 0.9.
    QTest::keyClick(canvas, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(canvas->magnification(), 1.1);
    QTest::keyClick(canvas, Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(canvas, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(canvas->magnification(), 0.9);
    QTest::keyClick(canvas, Qt::Key_0, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(canvas->magnification(), 1);
    EXPECT_EQ(canvas->size(), QSize(400, 300));

    // Zoom to 2 around a canvas point under the pointer: it stays under the pointer.
    const QPointF anchor(300, 100);
    const QPoint pointer = canvas->mapTo(&scrollArea, at(anchor));
    QTest::mouseMove(canvas, at(anchor));
    const QPoint globalBefore = canvas->mapToGlobal(at(anchor));
    // At 2 the canvas measures 800 × 600 and no longer fits the 600 × 500 scroll area, so keeping
    // the anchor in place takes scrolling.
    canvas->applyZoom(2);
    EXPECT_EQ(canvas->size(), QSize(800, 600));
    const QPoint globalAfter = canvas->mapToGlobal(at(anchor));
    // Positions are rounded to whole pixels, so a shift of up to 2 pixels in total is accepted.
    EXPECT_LE((globalAfter - globalBefore).manhattanLength(), 2) << pointer.x();

    // An angle delta of 120 is one notch of an ordinary wheel. With Ctrl held it multiplies the
    // zoom by 1.03, from 2 to 2.06.
    QWheelEvent wheel(QPointF(at(anchor)), QPointF(canvas->mapToGlobal(at(anchor))), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas, &wheel);
    EXPECT_NEAR(canvas->magnification(), 2 * 1.03, 1e-9);
}

TEST_F(AnnotationCanvasX11Test, CropDragAppliesWithReturnAndUndoes)
{
    AnnotationCropSession* session = canvas->beginCropSession();
    ASSERT_TRUE(session);
    bool applied = false;
    // Return only makes the canvas ask for the crop; the listener has to commit it, as this one
    // does.
    QObject::connect(canvas, &AnnotationCanvasView::cropApplyRequested, canvas, [&] {
        applied = true;
        canvas->commitCropSession();
    });
    dragGesture({400, 0}, {300, 100});  // the top-right handle inwards
    // The top-right corner moved 100 points left and 100 down while the bottom-left stayed, so 400
    // × 300 becomes 300 × 200 starting at y 100.
    EXPECT_EQ(session->rect(), QRectF(0, 100, 300, 200));
    QTest::keyClick(canvas, Qt::Key_Return);
    EXPECT_TRUE(applied);
    EXPECT_FALSE(canvas->cropSession());
    ASSERT_TRUE(document().cropRect);
    EXPECT_EQ(*document().cropRect, QRectF(0, 100, 300, 200));
    // The canvas takes the size of the crop, and undo has to restore that size together with the
    // document.
    EXPECT_EQ(canvas->size(), QSize(300, 200));
    QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(document().cropRect);
    EXPECT_EQ(canvas->size(), QSize(400, 300));

    // A crop of the whole image removes cropping.
    canvas->beginCropSession();
    // Nothing was dragged, so the session still covers the full image and no crop rectangle is
    // stored.
    canvas->commitCropSession();
    EXPECT_FALSE(document().cropRect);
}

TEST_F(AnnotationCanvasX11Test, WhileSuspendedInputIsIgnored)
{
    useTool(std::make_shared<RectangleToolHandler>());
    canvas->setInteractionSuspended(true);
    // The same drag is repeated after resuming. Its success there shows that the suspension, and
    // not a bad gesture, kept the document empty.
    dragGesture({50, 50}, {150, 150});
    QTest::keyClick(canvas, Qt::Key_A);
    EXPECT_TRUE(document().annotations.isEmpty());
    canvas->setInteractionSuspended(false);
    dragGesture({50, 50}, {150, 150});
    EXPECT_EQ(document().annotations.size(), 1);
}

}  // namespace
