/*
 * Drives the inline text editor through its life: a field is opened, installed in a host widget,
 * filled, and taken, which closes it and yields a commit. Opening over an existing annotation
 * carries that annotation's id into the commit, while a new field has none. A second test checks
 * where presses count as hits on the box's handles.
 */
#include "Annotation/Shapes/TextAnnotation.h"
#include "UI/Canvas/AnnotationTextEditor.h"
#include "support/TestColors.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(AnnotationTextEditorTest, TheFieldHandsOverWhatItHolds)
{
    QWidget host;
    AnnotationTextEditor editor;
    EXPECT_FALSE(editor.take()) << "no field open";

    const TextAnnotation text("Step one", QPointF(10, 40), 16, systemRed, std::nullopt);
    // Opening only prepares the field; install puts it into the host, and textView() is valid from
    // then until take().
    editor.install(editor.openOver(text), &host, nullptr);
    ASSERT_TRUE(editor.textView());
    EXPECT_EQ(editor.editingAnnotationID, text.id());
    editor.textView()->setPlainText(QStringLiteral("Step two"));
    const std::optional<AnnotationTextCommit> commit = editor.take();
    ASSERT_TRUE(commit);
    EXPECT_EQ(commit->text, QStringLiteral("Step two"));
    EXPECT_EQ(commit->editingAnnotationID, text.id());
    EXPECT_FALSE(editor.textView()) << "taking closes the field";
    EXPECT_FALSE(editor.editingAnnotationID);

    editor.install(editor.openNew({50, 50}, {systemRed, 16}), &host, nullptr);
    // An open but empty field still yields a commit, with empty text. That differs from the first
    // take() above, where no field was open and nothing came back.
    const std::optional<AnnotationTextCommit> empty = editor.take();
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->text.isEmpty());
    EXPECT_FALSE(empty->editingAnnotationID);
}

// The box's handles take presses only once it holds text.
TEST(AnnotationTextEditorTest, HandlesOfTheOpenBox)
{
    QWidget host;
    AnnotationTextEditor editor;
    EXPECT_FALSE(editor.handleContains({0, 0}));
    AnnotationTextInputView* view = editor.install(editor.openNew({50, 50}, {systemRed, 16}), &host, nullptr);
    const QRectF frame = view->frame();
    const QPointF corner = frame.bottomRight() + QPointF(5, 5);  // the outline's corner, where a handle sits
    struct Case
    {
        const char* name;
        QString text;
        QPointF point;
        bool onHandle;
    };
    const Case cases[] = {
        {"empty box, corner", QString(), corner, false},
        {"typed box, corner", QStringLiteral("Hi"), corner, true},
        {"typed box, middle", QStringLiteral("Hi"), frame.center(), false},
        {"typed box, far away", QStringLiteral("Hi"), corner + QPointF(100, 100), false},
    };
    for (const Case& test : cases) {
        // The text is set before the frame is read because typing can change the size of the box.
        // The corner case is therefore worked out again from the current frame, while the other
        // points stay as they were computed for the empty box.
        view->setPlainText(test.text);
        const QRectF typed = view->frame();
        const QPointF point = test.point == corner ? typed.bottomRight() + QPointF(5, 5) : test.point;
        EXPECT_EQ(editor.handleContains(point), test.onHandle) << test.name;
    }
}

}  // namespace
