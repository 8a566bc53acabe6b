/*
 * Runs the annotation editor window on a real X display, from presenting an image to receiving the
 * finished composite. The fixture puts an image into a session store, shows the window for it, and
 * draws by sending mouse events at canvas coordinates. Finished images arrive through the
 * session's completion and collect in a list, while a fake alert presenter answers questions at
 * once with a preset button. Exports are compared with a direct render of the current document,
 * which has to be made while that document and its source are still current. Further tests cover
 * the side panels, their stored flags, colour editing, undo steps and small geometry rules.
 */
#include "Annotation/Shapes/PixelateAnnotation.h"
#include "Annotation/Styles/AnnotationColorPreset.h"
#include "App/AppPreferences.h"
#include "App/Editor/AnnotationEditorExport.h"
#include "App/Editor/AnnotationEditorModel.h"
#include "App/Editor/AnnotationEditorSessionStore.h"
#include "OCR/HighlighterTextLineRecognizing.h"
#include "Platform/UserDefaults.h"
#include "UI/Canvas/AnnotationCanvasView.h"
#include "UI/Canvas/AnnotationCanvasScrollArea.h"
#include "UI/Editor/AnnotationBackgroundAddCard.h"
#include "UI/Editor/AnnotationBackgroundPanel.h"
#include "UI/Editor/AnnotationBackgroundSwatch.h"
#include "UI/Editor/AnnotationColorPalette.h"
#include "UI/Editor/AnnotationColorPanelController.h"
#include "UI/Editor/AnnotationColorWell.h"
#include "UI/Editor/AnnotationCropPanel.h"
#include "UI/Editor/AnnotationCropPresetButton.h"
#include "UI/Editor/AnnotationCropRatioGlyph.h"
#include "UI/Editor/AnnotationEditorSceneController.h"
#include "UI/Editor/AnnotationEditorView.h"
#include "UI/Editor/AnnotationEditorWindow.h"
#include "UI/Editor/AnnotationLayersPanel.h"
#include "UI/Editor/AnnotationPanelSection.h"
#include "UI/Editor/AnnotationPanelSectionTitle.h"
#include "UI/Editor/AnnotationSidebar.h"
#include "UI/Editor/AnnotationStyleControls.h"
#include "UI/Editor/AnnotationToolPicker.h"
#include "Utilities/AlertPresenting.h"
#include "Utilities/WorkerPools.h"
#include "support/InertLoginItem.h"
#include "support/TestPlatform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QVariantAnimation>
#include <QLabel>
#include <QLineEdit>
#include <QClipboard>
#include <QFileDialog>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace AnnotationEditorWindowX11 {

// Answers at once with no text lines, so drawing in these tests never depends on text recognition.
class NoLines final : public HighlighterTextLineRecognizing
{
public:
    QFuture<QList<QRectF>> recognizeLineRects(const QImage&) override { return QtFuture::makeReadyFuture(QList<QRectF>()); }
};

// Counts the questions and records the warning titles instead of showing dialogs. The answer is
// given inside the call, so a test can check the outcome of close() as soon as it returns.
class FakeAlerts final : public AlertPresenting
{
public:
    void showWarning(const QString& title, const QString&, std::function<void()> = {}) override { warnings << title; }
    void confirmUnsavedChanges(std::function<void(int)> answered) override
    {
        ++questions;
        answered(answer);
    }
    void showScreenRecordingPermissionDenied(std::function<void()> = {}) override {}
    // In the unsaved-changes question the third button is Cancel, the second Don't Save and the
    // first Save. Cancel as the default means that an unexpected question keeps the session open.
    int answer = thirdButtonReturn;
    int questions = 0;
    QStringList warnings;
};

// Squares of 20 pixels alternate by the parity of (x + y) / 20: the one at (0, 0) is light and the
// one at (20, 0) takes the dark colour. The fills cover the whole image, whose memory starts out
// uninitialised.
QImage checkerImage(int width, int height, QColor dark = QColor(200, 200, 200))
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    for (int y = 0; y < height; y += 20)
        for (int x = 0; x < width; x += 20)
            painter.fillRect(x, y, 20, 20, ((x + y) / 20) % 2 ? dark : QColor(250, 250, 250));
    return image;
}

class AnnotationEditorWindowX11Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<AnnotationEditorWindow>(store, &preferences, alerts, ImageOutput::on(testPools()),
                                                          [] { return std::make_shared<NoLines>(); });
        // The session has to be in the store before the window is asked to show the current one.
        present(checkerImage(400, 300));
        window->showForCurrentSession();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 15000));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 10000));
        // The canvas can appear later than the window itself, and the tests send their mouse
        // events straight to it.
        ASSERT_TRUE(QTest::qWaitFor([this] { return canvas() != nullptr; }, 10000));
    }

    // The panels' animations have ended, so a picture of the window shows them at rest.
    bool animationsEnded()
    {
        // The list of animations is fetched again on each poll, so one that starts while waiting
        // is waited for too.
        return QTest::qWaitFor([this] {
            const QList<QAbstractAnimation*> animations = window->findChildren<QAbstractAnimation*>();
            return std::all_of(animations.begin(), animations.end(), [](const QAbstractAnimation* animation) {
                return animation->state() == QAbstractAnimation::Stopped;
            });
        }, 10000);
    }
    // The editor has closed its session: the window is gone and the store holds nothing.
    bool closed()
    {
        return QTest::qWaitFor([this] { return !window->isVisible() && !store.currentSession(); }, 10000);
    }

    void present(const QImage& image)
    {
        // Remembers the image for expectedExport(). It changes even if the editor refuses the new
        // picture, so an expected image for the earlier session must be rendered before this is
        // called.
        source = image;
        store.present(image, [this](const QImage& finished) { results.append(finished); });
        // Events are processed twice, so that work queued during the first round gets its turn in
        // the second.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    AnnotationEditorModel& model() { return *window->controller().model(); }
    // Looked up on each call instead of being stored, because a new session can bring a new
    // canvas. The result is null until the editor has one.
    AnnotationCanvasView* canvas() { return window->controller().canvasView(); }
    // Converts canvas coordinates to widget pixels at the current zoom, so tests can give
    // positions in image units whatever size the window has.
    QPoint at(double x, double y) { return canvas()->canvasToWidget(QPointF(x, y)).toPoint(); }
    // Sends a press, a move to the midpoint, a move to the end and a release, so the tool sees
    // real movement before the final position.
    void drag(QPointF from, QPointF to)
    {
        QTest::mousePress(canvas(), Qt::LeftButton, Qt::NoModifier, at(from.x(), from.y()));
        QTest::mouseMove(canvas(), at((from.x() + to.x()) / 2, (from.y() + to.y()) / 2));
        QTest::mouseMove(canvas(), at(to.x(), to.y()));
        QTest::mouseRelease(canvas(), Qt::LeftButton, Qt::NoModifier, at(to.x(), to.y()));
    }
    // Renders the current document with the exporter directly, bypassing the window. It needs a
    // live canvas, so tests that close the editor call it beforehand.
    QImage expectedExport()
    {
        return AnnotationEditorExport::render(AnnotationEditorExport::snapshot(
            source, canvas()->orchestrator().document(), canvas()->imageDisplaySize()));
    }
    // Both sides are brought to one format first, so that only the pixels count and not the way
    // they are stored.
    static bool sameImage(const QImage& first, const QImage& second)
    {
        return first.convertToFormat(QImage::Format_ARGB32) == second.convertToFormat(QImage::Format_ARGB32);
    }

    // The preferences, store and alerts are declared before the window that refers to them, so
    // they outlive it.
    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    AppPreferences preferences{*defaults, std::make_shared<InertLoginItem>()};
    AnnotationEditorSessionStore store;
    FakeAlerts alerts;
    std::unique_ptr<AnnotationEditorWindow> window;
    QImage source;
    QList<QImage> results;
};

TEST_F(AnnotationEditorWindowX11Test, ToolsStylesLayersAndFrameThenDoneHandsBackTheComposite)
{
    // Tools from the toolbar and from their keys.
    QTest::mouseClick(window->toolPicker()->button(AnnotationToolType::rectangle), Qt::LeftButton);
    EXPECT_EQ(model().selectedTool(), AnnotationToolType::rectangle);
    EXPECT_EQ(preferences.lastAnnotationTool(), AnnotationToolType::rectangle);
    drag(QPointF(40, 260), QPointF(160, 180));
    // Tool keys are handled by the canvas, so it needs the focus before the key is sent.
    canvas()->setFocus();
    QTest::keyClick(canvas(), Qt::Key_A);
    EXPECT_EQ(model().selectedTool(), AnnotationToolType::arrow);
    EXPECT_TRUE(window->toolPicker()->button(AnnotationToolType::arrow)->isChecked());
    drag(QPointF(200, 100), QPointF(300, 50));
    ASSERT_EQ(model().layers().size(), 2);

    // Colour and width of the selected arrow through the style controls.
    model().selectLayers({model().layers().last().id});
    window->styleControls()->showPalette();
    auto* palette = qApp->findChild<AnnotationColorPalette*>();
    // The palette may be a top-level widget without a parent, which a search below the application
    // object does not reach. In that case it is picked out of the list of top-level widgets.
    if (!palette) {
        for (QWidget* widget : QApplication::topLevelWidgets())
            palette = palette ? palette : qobject_cast<AnnotationColorPalette*>(widget);
    }
    ASSERT_TRUE(palette);
    QTest::mouseClick(palette->swatch(6), Qt::LeftButton);  // blue
    ASSERT_FALSE(window->styleControls()->metricButtons().isEmpty());
    window->styleControls()->metricButtons().first()->menu()->actions().at(4)->trigger();  // Width: 7
    QCoreApplication::processEvents();
    const auto arrowShape = canvas()->orchestrator().document().annotations.last();
    EXPECT_EQ(arrowShape->styleChannels().metricValue, 7);
    EXPECT_EQ(arrowShape->styleChannels().color, AnnotationColorPreset(AnnotationColorPreset::blue).color());

    // Layers: hide the rectangle, bring it to the front.
    auto* sidebar = window->editorView()->findChild<AnnotationSidebar*>();
    QTest::mouseClick(sidebar->railButton(AnnotationSidebarPanel::layers), Qt::LeftButton);
    auto* layers = window->editorView()->findChild<AnnotationLayersPanel*>();
    ASSERT_TRUE(layers->isVisible());
    EXPECT_EQ(layers->list()->count(), 2);
    // The id is kept because the layer's position changes when it is moved: it starts as the first
    // layer and ends as the last.
    const QUuid rectangleID = model().layers().first().id;
    model().toggleLayerVisibility(rectangleID);
    EXPECT_TRUE(model().layers().first().isHidden);
    model().moveLayers({rectangleID}, AnnotationLayerPlacement::front);
    EXPECT_EQ(model().layers().last().id, rectangleID);
    // Shown again, so that the rectangle is part of the composite compared at the end.
    model().toggleLayerVisibility(rectangleID);

    // Crop with a preset, applied from the panel.
    QTest::mouseClick(sidebar->railButton(AnnotationSidebarPanel::crop), Qt::LeftButton);
    auto* crop = window->editorView()->findChild<AnnotationCropPanel*>();
    ASSERT_TRUE(model().cropSession());
    // Drawing tools are off for as long as a crop is in progress.
    EXPECT_FALSE(window->toolPicker()->isEnabled());
    // The image is 400 × 300, so 4:3 takes in all of it. Choosing 1:1 next limits the crop to the
    // shorter side, 300 × 300.
    QTest::mouseClick(crop->presetButton(QStringLiteral("4:3")), Qt::LeftButton);
    QTest::mouseClick(crop->presetButton(QStringLiteral("1:1")), Qt::LeftButton);
    EXPECT_EQ(crop->sizeLabel()->text(), QStringLiteral("300 × 300 px"));
    QTest::mouseClick(crop->applyButton(), Qt::LeftButton);
    EXPECT_FALSE(model().cropSession());
    EXPECT_TRUE(canvas()->orchestrator().document().cropRect.has_value());

    // A background frame with more padding.
    QTest::mouseClick(sidebar->railButton(AnnotationSidebarPanel::background), Qt::LeftButton);
    auto* background = window->editorView()->findChild<AnnotationBackgroundPanel*>();
    background->enabledSwitch()->click();
    ASSERT_TRUE(model().background());
    background->paddingSlider()->setValue(30);
    EXPECT_EQ(model().background()->padding, 30);

    // With the variable set, a picture of the window is saved for looking at; the panels must be
    // at rest first or it would show them half open.
    if (const QByteArray folder = qgetenv("VX_EDITOR_SCREENSHOT"); !folder.isEmpty()) {
        EXPECT_TRUE(animationsEnded());
        window->grab().save(QString::fromLocal8Bit(folder));
    }

    // Done while the window is resized and repainted: the export renders its own copies.
    const QImage expected = expectedExport();
    window->doneAction()->trigger();
    EXPECT_TRUE(model().isExporting());
    EXPECT_FALSE(window->doneAction()->isEnabled());
    // A second Done, a resize, a repaint and an attempt to close all fall into the running export.
    // None may start another export, disturb the picture or end the session early, hence exactly
    // one result.
    window->doneAction()->trigger();
    window->resize(window->width() - 40, window->height() - 30);
    canvas()->repaint();
    EXPECT_FALSE(window->close());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !results.isEmpty(); }, 10000));
    EXPECT_EQ(results.size(), 1);
    EXPECT_TRUE(sameImage(results.first(), expected));
    // The cropped width of 300 plus 30 pixels of padding on either side gives 360.
    EXPECT_EQ(results.first().width(), 300 + 2 * 30);
    EXPECT_TRUE(closed());
}

// Return and Escape typed on the canvas while cropping end the crop: Escape leaves it untaken, Return applies it;
// either way the panel open before comes back.
TEST_F(AnnotationEditorWindowX11Test, ReturnOrEscapeOnTheCanvasEndsTheCrop)
{
    auto* sidebar = window->editorView()->findChild<AnnotationSidebar*>();
    QTest::mouseClick(sidebar->railButton(AnnotationSidebarPanel::layers), Qt::LeftButton);
    // Escape goes first because it leaves the document uncropped, so the second pass starts from
    // the full image again.
    for (const bool applying : {false, true}) {
        SCOPED_TRACE(applying ? "Return" : "Escape");
        QTest::mouseClick(sidebar->railButton(AnnotationSidebarPanel::crop), Qt::LeftButton);
        ASSERT_TRUE(model().cropSession());
        drag(QPointF(400, 300), QPointF(300, 200));  // the bottom-right handle inwards
        // Moving the corner from (400, 300) to (300, 200) leaves the top-left corner in place and
        // takes 100 off each side.
        EXPECT_EQ(model().cropSession()->rect(), QRectF(0, 0, 300, 200));
        QTest::keyClick(canvas(), applying ? Qt::Key_Return : Qt::Key_Escape);
        // Escape is the Cancel button's shortcut, whose click comes a moment after the key.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !model().cropSession(); }, 10000));
        // The Layers panel was opened before cropping, so it is the one to return to.
        EXPECT_EQ(model().sidebarPanel(), AnnotationSidebarPanel::layers);
        EXPECT_EQ(canvas()->orchestrator().document().cropRect,
                  applying ? std::optional(QRectF(0, 0, 300, 200)) : std::nullopt);
    }
}

TEST_F(AnnotationEditorWindowX11Test, CopyPutsTheCompositeOnTheClipboard)
{
    model().setSelectedTool(AnnotationToolType::rectangle);
    drag(QPointF(20, 280), QPointF(120, 210));
    // Taken before the copy; copying must leave the document as it is and the session open.
    const QImage expected = expectedExport();
    // Emptied first, so that a PNG left by an earlier copy cannot satisfy the wait below.
    QApplication::clipboard()->clear();
    window->copyAction()->trigger();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::clipboard()->mimeData()->hasFormat("image/png"); }, 10000));
    const QImage copied = QImage::fromData(QApplication::clipboard()->mimeData()->data("image/png"), "PNG");
    EXPECT_TRUE(sameImage(copied, expected));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(results.isEmpty());
}

TEST_F(AnnotationEditorWindowX11Test, SaveAsWritesTheChosenFile)
{
    model().setSelectedTool(AnnotationToolType::circle);
    drag(QPointF(20, 280), QPointF(120, 210));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("marked.png"));
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QFileDialog* dialog = nullptr;
    // The dialog opens without blocking the test and is recognised by its object name among the
    // top-level widgets.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QLatin1String("savePanel") && widget->isVisible())
                dialog = qobject_cast<QFileDialog*>(widget);
        return dialog != nullptr;
    }, 10000));
    EXPECT_TRUE(dialog->selectedFiles().value(0).endsWith(QLatin1String(".png")));
    // As a user would: the name typed into the dialog, then Return.
    auto* nameField = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(nameField);
    // An absolute path in the name field sends the file to the temporary folder, whatever folder
    // the dialog opened in.
    nameField->setText(path);
    QTest::keyClick(nameField, Qt::Key_Return);
    // The file can exist before its content is there, so the wait also asks for a size above zero.
    // If it times out, the recorded warnings are printed with the failure.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(path) && QFileInfo(path).size() > 0; }, 10000))
        << alerts.warnings.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(sameImage(QImage(path), expectedExport()));
}

TEST_F(AnnotationEditorWindowX11Test, ClosingWithUnsavedChangesAsksFirst)
{
    EXPECT_TRUE(window->isVisible());
    model().setSelectedTool(AnnotationToolType::freehand);
    drag(QPointF(20, 280), QPointF(120, 210));
    // With Cancel as the answer, close() must leave both the window and the session as they were.
    alerts.answer = AlertPresenting::thirdButtonReturn;
    window->close();
    EXPECT_EQ(alerts.questions, 1);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(store.currentSession());

    alerts.answer = AlertPresenting::secondButtonReturn;
    window->close();
    EXPECT_TRUE(closed());
    // The count goes on from the first attempt: one question for each call to close().
    EXPECT_EQ(alerts.questions, 2);
    EXPECT_TRUE(results.isEmpty());
}

// Before the application quits: asked (tray Quit) the question decides; unattended (the session ending) the
// annotated image is kept without one, and only once. The session's own completion is never called.
TEST_F(AnnotationEditorWindowX11Test, QuitAsksOrKeepsTheAnnotatedImage)
{
    struct Outcome
    {
        int questions = 0;
        // Stays empty if the quit callback is never called, which makes a missing answer differ
        // from a refusal.
        std::optional<bool> proceeds;
        QList<QImage> kept;
    };
    // Starts each attempt with the question count at zero and returns what happened. The callbacks
    // write to a local variable by reference, so both have to run before prepareForQuit returns.
    const auto quit = [this](bool mayAsk, int answer) {
        Outcome outcome;
        alerts.questions = 0;
        alerts.answer = answer;
        window->controller().prepareForQuit(
            mayAsk,
            [&outcome](const QImage& image, std::function<void()> done) {
                outcome.kept.append(image);
                // Reports the image as stored at once, so the quit can go on within the same call.
                done();
            },
            [&outcome](bool proceed) { outcome.proceeds = proceed; });
        outcome.questions = alerts.questions;
        return outcome;
    };
    model().setSelectedTool(AnnotationToolType::rectangle);
    drag(QPointF(20, 280), QPointF(120, 210));
    const QImage annotated = expectedExport();

    struct Case
    {
        const char* name;
        bool mayAsk;
        int answer;
        int questions;
        bool proceeds;
        bool kept;
    };
    // The rows share one editor and must stay in this order. Cancel and Don't Save leave the
    // drawing in place, so Save still has something to keep; after Save the same drawing counts as
    // kept and the unattended row hands over nothing.
    const Case cases[] = {
        {"asked, Cancel", true, AlertPresenting::thirdButtonReturn, 1, false, false},
        {"asked, Don't Save", true, AlertPresenting::secondButtonReturn, 1, true, false},
        {"asked, Save", true, AlertPresenting::firstButtonReturn, 1, true, true},
        {"unattended after Save: nothing more to keep", false, AlertPresenting::thirdButtonReturn, 0, true, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const Outcome outcome = quit(test.mayAsk, test.answer);
        EXPECT_EQ(outcome.questions, test.questions);
        EXPECT_EQ(outcome.proceeds, test.proceeds);
        // An assertion, because the image is read from the list right after it.
        ASSERT_EQ(outcome.kept.size(), test.kept ? 1 : 0);
        if (test.kept) {
            EXPECT_TRUE(sameImage(outcome.kept.first(), annotated));
        }
    }

    // A new picture with a new drawing, then the session ends: kept without a question.
    alerts.answer = AlertPresenting::secondButtonReturn;
    present(checkerImage(300, 200, QColor(120, 160, 200)));
    // The first picture is 400 wide, so a width of 300 shows that the canvas now belongs to the
    // new one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return canvas() && canvas()->imageDisplaySize().width() == 300; }, 15000));
    model().setSelectedTool(AnnotationToolType::rectangle);
    drag(QPointF(30, 170), QPointF(150, 80));
    const QImage second = expectedExport();
    // The preset answer is Cancel, so if the unattended quit did ask, it would not proceed and the
    // checks below would fail.
    const Outcome unattended = quit(false, AlertPresenting::thirdButtonReturn);
    EXPECT_EQ(unattended.questions, 0);
    EXPECT_EQ(unattended.proceeds, true);
    ASSERT_EQ(unattended.kept.size(), 1);
    EXPECT_TRUE(sameImage(unattended.kept.first(), second));
    // The kept images went to the callback given to prepareForQuit, never to the completion of the
    // session.
    EXPECT_TRUE(results.isEmpty());
}

TEST_F(AnnotationEditorWindowX11Test, AnUnchangedEditorClosesWithoutAQuestion)
{
    window->close();
    EXPECT_TRUE(closed());
    // Nothing was drawn, so there is nothing to lose and no question is due.
    EXPECT_EQ(alerts.questions, 0);
    EXPECT_TRUE(results.isEmpty());
}

TEST_F(AnnotationEditorWindowX11Test, ASecondImageWhileEditingAsksBeforeReplacing)
{
    model().setSelectedTool(AnnotationToolType::rectangle);
    drag(QPointF(20, 280), QPointF(120, 210));
    const QUuid first = *window->controller().activeSessionID();
    // Has to be rendered here: presenting the next image replaces the fixture's source, and the
    // first document would then be drawn over the wrong picture.
    const QImage expected = expectedExport();

    alerts.answer = AlertPresenting::thirdButtonReturn;
    present(checkerImage(200, 100));
    ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.questions == 1; }, 10000));
    // After Cancel the first session stays current both in the window and in the store, and its
    // one layer is untouched.
    EXPECT_EQ(window->controller().activeSessionID(), first);
    ASSERT_TRUE(store.currentSession());
    EXPECT_EQ(store.currentSession()->id, first);
    EXPECT_EQ(model().layers().size(), 1);

    // "Save" finishes the first image, then shows the second.
    alerts.answer = AlertPresenting::firstButtonReturn;
    present(checkerImage(200, 100));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !results.isEmpty(); }, 10000));
    EXPECT_TRUE(sameImage(results.first(), expected));
    // The result of the first image arrives before the window has switched, so the new session is
    // waited for separately.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->controller().activeSessionID() != first; }, 15000));
    EXPECT_EQ(window->controller().sourceImage().size(), QSize(200, 100));
    EXPECT_TRUE(window->isVisible());
}

TEST_F(AnnotationEditorWindowX11Test, RedactedEdgeStaysHiddenInABlurredFrame)
{
    // A bright red secret along the left edge, blacked out; the frame blurs the picture into the padding.
    QImage secret = checkerImage(400, 300, QColor(235, 235, 235));
    // The painter is a temporary and ends with this statement, so the image is free to be
    // presented next.
    QPainter(&secret).fillRect(0, 0, 40, 300, QColor(255, 0, 0));
    present(secret);
    // This point lies inside the red strip, so its colour tells that the new picture has replaced
    // the grey checkerboard.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return canvas() && window->controller().sourceImage().pixelColor(20, 150) == QColor(255, 0, 0);
    }, 10000));
    // The black area is 60 wide over the full height, 20 more than the red strip. Any red in the
    // frame must then come from a blur made of the picture without its annotations.
    auto redaction = std::make_shared<PixelateAnnotation>(QRectF(0, 0, 60, 300), AnnotationMosaicEffect::blackOut, 12);
    canvas()->orchestrator().mutableDocument().add({redaction});
    model().updateBackgroundFill(AnnotationBackgroundFills::Blur{1.0});
    ASSERT_TRUE(model().background());
    const int padding = int(model().background()->padding);
    window->doneAction()->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !results.isEmpty(); }, 10000));
    const QImage framed = results.last().convertToFormat(QImage::Format_ARGB32);
    // Measures how far red exceeds the stronger of the other two channels: 0 for grey or black,
    // 255 for pure red. The left padding is scanned because it borders the strip, and the limit of
    // 8 leaves room for rounding.
    int reddest = 0;
    for (int y = 0; y < framed.height(); ++y) {
        for (int x = 0; x < padding; ++x) {
            const QColor pixel = framed.pixelColor(x, y);
            reddest = std::max(reddest, pixel.red() - std::max(pixel.green(), pixel.blue()));
        }
    }
    EXPECT_LT(reddest, 8);
}

// Returns null when no section has the key, which callers check before using it.
AnnotationPanelSection* sectionNamed(const QList<AnnotationPanelSection*>& sections, const QString& key)
{
    for (AnnotationPanelSection* section : sections)
        if (section->sectionKey() == key)
            return section;
    return nullptr;
}

QColor pixelOf(QWidget* widget, QPoint at)
{
    // grab() renders at the screen's pixel ratio, so the logical point has to be scaled to hit the
    // right pixel of the image.
    return widget->grab().toImage().pixelColor(at * widget->devicePixelRatioF());
}

TEST_F(AnnotationEditorWindowX11Test, PanelSectionsKeepTheirCollapsedFlagsInTheSettings)
{
    const QString prefix = QStringLiteral("annotationSidebarSectionCollapsed.");
    auto* sidebar = window->editorView()->findChild<AnnotationSidebar*>();
    // Opening this panel also starts a crop session.
    QTest::mouseClick(sidebar->railButton(AnnotationSidebarPanel::crop), Qt::LeftButton);
    auto* crop = window->editorView()->findChild<AnnotationCropPanel*>();
    ASSERT_EQ(crop->sections().size(), 3);
    AnnotationPanelSection* ratios = sectionNamed(crop->sections(), QStringLiteral("crop.aspectRatio"));
    AnnotationPanelSection* sizes = sectionNamed(crop->sections(), QStringLiteral("crop.commonSizes"));
    ASSERT_TRUE(ratios && sizes);
    EXPECT_FALSE(ratios->isCollapsed());
    EXPECT_TRUE(ratios->content()->isVisible());
    if (const QByteArray file = qgetenv("VX_EDITOR_SCREENSHOT"); !file.isEmpty())
        window->grab().save(QString::fromLocal8Bit(file).replace(QLatin1String(".png"), QLatin1String("-crop.png")));

    QTest::mouseClick(ratios->titleButton(), Qt::LeftButton);
    EXPECT_TRUE(ratios->isCollapsed());
    EXPECT_TRUE(defaults->object(prefix + QStringLiteral("crop.aspectRatio")).toBool());
    // The flag is stored at the click, but the content is hidden only once the section has slid
    // shut.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ratios->content()->isVisible(); }, 10000));
    // Each section has its own flag; the footer stays.
    EXPECT_TRUE(sizes->content()->isVisible());
    // A section that was never toggled has no entry at all, rather than a stored false.
    EXPECT_FALSE(defaults->object(prefix + QStringLiteral("crop.commonSizes")).isValid());
    EXPECT_TRUE(crop->applyButton()->isVisible());

    // The Background panel's sections are separate keys too.
    QTest::mouseClick(sidebar->railButton(AnnotationSidebarPanel::background), Qt::LeftButton);
    auto* background = window->editorView()->findChild<AnnotationBackgroundPanel*>();
    ASSERT_EQ(background->sections().size(), 5);
    AnnotationPanelSection* layout = sectionNamed(background->sections(), QStringLiteral("background.layout"));
    ASSERT_TRUE(layout);
    EXPECT_FALSE(layout->isCollapsed());
    QTest::mouseClick(layout->titleButton(), Qt::LeftButton);
    EXPECT_TRUE(defaults->object(prefix + QStringLiteral("background.layout")).toBool());
    EXPECT_FALSE(defaults->object(prefix + QStringLiteral("background.gradient")).isValid());
    QTest::mouseClick(layout->titleButton(), Qt::LeftButton);
    // Opening the section again writes false and does not remove the entry.
    EXPECT_EQ(defaults->object(prefix + QStringLiteral("background.layout")), QVariant(false));

    // A later editor on the same settings opens with the section still collapsed.
    AnnotationEditorSessionStore otherStore;
    AnnotationEditorWindow other(otherStore, &preferences, alerts, ImageOutput::on(testPools()),
                                 [] { return std::make_shared<NoLines>(); });
    otherStore.present(checkerImage(300, 200), [](const QImage&) {});
    other.showForCurrentSession();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other, 15000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return other.editorView() != nullptr; }, 15000));
    auto* otherSidebar = other.editorView()->findChild<AnnotationSidebar*>();
    QTest::mouseClick(otherSidebar->railButton(AnnotationSidebarPanel::crop), Qt::LeftButton);
    auto* otherCrop = other.editorView()->findChild<AnnotationCropPanel*>();
    AnnotationPanelSection* otherRatios = sectionNamed(otherCrop->sections(), QStringLiteral("crop.aspectRatio"));
    ASSERT_TRUE(otherRatios);
    EXPECT_TRUE(otherRatios->isCollapsed());
    // A section that starts out collapsed is hidden from the beginning, with no slide to wait for.
    EXPECT_FALSE(otherRatios->content()->isVisible());
    EXPECT_FALSE(sectionNamed(otherCrop->sections(), QStringLiteral("crop.size"))->isCollapsed());
    // Ends the crop that opening the panel began before the second window goes away.
    other.controller().model()->leaveCrop(false, false);
}

TEST_F(AnnotationEditorWindowX11Test, SwatchesShowHoverSelectionAndTheBlurPreview)
{
    auto* sidebar = window->editorView()->findChild<AnnotationSidebar*>();
    QTest::mouseClick(sidebar->railButton(AnnotationSidebarPanel::background), Qt::LeftButton);
    auto* background = window->editorView()->findChild<AnnotationBackgroundPanel*>();
    AnnotationBackgroundSwatch* swatch = background->solidSwatches().at(0);  // white
    const QPoint centre = AnnotationBackgroundSwatch::squareRect().center().toPoint();
    // The square starts ringRoom pixels in from the left, so this x lies on its border. The next
    // point is 3 pixels further out, in the room kept for the ring.
    const QPoint onBorder(AnnotationBackgroundSwatch::ringRoom, centre.y());
    const QPoint onRing(AnnotationBackgroundSwatch::ringRoom - 3, centre.y());

    // The pointer darkens the border; leaving restores it.
    QTest::mouseMove(window.get(), QPoint(2, 2));
    // The pointer is moved off the swatch first, so that the plain border is measured without the
    // hover effect.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !swatch->isHovered(); }, 10000));
    const int plainBorder = pixelOf(swatch, onBorder).lightness();
    QTest::mouseMove(swatch, centre);
    ASSERT_TRUE(QTest::qWaitFor([&] { return swatch->isHovered(); }, 10000));
    EXPECT_LT(pixelOf(swatch, onBorder).lightness(), plainBorder - 10);
    // Taken while hovered but not yet chosen, so that the later difference comes from the
    // selection and not from the pointer.
    const QColor ringBefore = pixelOf(swatch, onRing);

    // Choosing it rings it in the accent colour, outside the square.
    QTest::mouseClick(swatch, Qt::LeftButton, Qt::NoModifier, centre);
    ASSERT_TRUE(model().background());
    EXPECT_TRUE(swatch->isChecked());
    const QColor ring = pixelOf(swatch, onRing);
    const QColor accent = swatch->palette().color(QPalette::Highlight);
    EXPECT_NE(ring, ringBefore);
    // Hues are compared with some tolerance, since antialiasing mixes the ring with what lies
    // behind it.
    EXPECT_LT(std::abs(ring.hue() - accent.hue()) % 360, 20);

    // The add card brightens its dashes under the pointer.
    AnnotationBackgroundAddCard* add = background->chooseImageCard();
    QTest::mouseMove(add, AnnotationBackgroundSwatch::squareRect().center().toPoint());
    EXPECT_TRUE(QTest::qWaitFor([&] { return add->isHovered(); }, 10000));

    // The blur swatch shows the screenshot shrunk to 96 pixels, made again each time the panel is shown.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !background->blurPreview().isNull(); }, 15000));
    // Only the longer side is fixed at 96; the shorter one follows from the shape of the picture.
    EXPECT_EQ(std::max(background->blurPreview().width(), background->blurPreview().height()), 96);
    QTest::mouseClick(sidebar->railButton(AnnotationSidebarPanel::layers), Qt::LeftButton);
    // Leaving the panel drops the preview, so the wait that follows can succeed only with a newly
    // made one.
    EXPECT_TRUE(background->blurPreview().isNull());
    QTest::mouseClick(sidebar->railButton(AnnotationSidebarPanel::background), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !background->blurPreview().isNull(); }, 15000));

    // The toolbar palette rings a swatch under the pointer.
    window->styleControls()->showPalette();
    AnnotationColorPalette* palette = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            palette = palette ? palette : qobject_cast<AnnotationColorPalette*>(widget);
        return palette && palette->isVisible();
    }, 2000));
    QAbstractButton* green = palette->swatch(4);
    // The swatch's centre is at 21, and 18 to the right of it is where its ring is drawn.
    const QPoint greenRing(21 + 18, 21);
    const QColor before = pixelOf(green, greenRing);
    QTest::mouseMove(green, QPoint(21, 21));
    // The ring is drawn for the pointer, so the enter event must have arrived before the pixel is
    // read again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return green->underMouse(); }, 10000));
    EXPECT_NE(pixelOf(green, greenRing), before);
    palette->close();
}

TEST_F(AnnotationEditorWindowX11Test, ACanvasAFewPointsWiderThanTheViewStaysCentred)
{
    AnnotationCanvasScrollArea area;
    auto* view = new AnnotationCanvasView(QSizeF(400, 300), std::make_shared<NoLines>());
    view->setSourceImage(checkerImage(400, 300));
    area.setCanvas(view);
    // The canvas is 400 wide, so 3 points do not fit.
    area.resize(397, 500);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area, 15000));
    QCoreApplication::processEvents();
    // Three points too narrow: centred, no scroll bar.
    EXPECT_FALSE(area.horizontalScrollBar()->isVisible());
    // Half of the 3 missing points, rounded down, is 1, which centres the canvas.
    EXPECT_EQ(area.horizontalScrollBar()->value(), 1);
    area.horizontalScrollBar()->setValue(0);
    // Asking for 0 has no effect: a canvas that is only a little too wide cannot be pushed off
    // centre.
    EXPECT_EQ(area.horizontalScrollBar()->value(), 1);

    // Seven points too narrow: it scrolls.
    area.resize(393, 500);
    QCoreApplication::processEvents();
    // With 7 points missing the bar appears, and the canvas can be scrolled to its very edge.
    EXPECT_TRUE(area.horizontalScrollBar()->isVisible());
    area.horizontalScrollBar()->setValue(0);
    EXPECT_EQ(area.horizontalScrollBar()->value(), 0);
}

TEST(AnnotationCropRatioGlyphTest, OutlineSizesInTheButtonsBox)
{
    const QSizeF box(18, 14);
    // Wide ratios take the full width of 18 and a height of 18 / ratio, so 16:9 gives 10.125. Tall
    // ones take the full height of 14 and a width of 14 × ratio, so 9:16 gives 7.875. The thin
    // side is at least 4: a ratio of 100 would give 0.18. A missing, zero or negative ratio falls
    // back to the 14 × 14 square.
    const struct
    {
        std::optional<double> ratio;
        QSizeF size;
    } cases[] = {
        {1.0, {14, 14}},           {4.0 / 3, {18, 13.5}},       {3.0 / 2, {18, 12}},
        {16.0 / 9, {18, 10.125}},  {9.0 / 16, {7.875, 14}},     {4.0 / 5, {11.2, 14}},
        {std::nullopt, {14, 14}},  {0.0, {14, 14}},             {-2.0, {14, 14}},
        {2.0, {18, 9}},            {100.0, {18, 4}},            {0.01, {4, 14}},
    };
    for (const auto& item : cases) {
        const QSizeF size = AnnotationCropRatioGlyph::outlineSize(item.ratio, box);
        EXPECT_NEAR(size.width(), item.size.width(), 1e-9) << item.ratio.value_or(-1);
        EXPECT_NEAR(size.height(), item.size.height(), 1e-9) << item.ratio.value_or(-1);
    }
}

// Switches the sidebar by its rail button, as a user would, and then returns the panel.
AnnotationBackgroundPanel* openBackgroundPanel(AnnotationEditorWindow& window)
{
    auto* sidebar = window.editorView()->findChild<AnnotationSidebar*>();
    QTest::mouseClick(sidebar->railButton(AnnotationSidebarPanel::background), Qt::LeftButton);
    return window.editorView()->findChild<AnnotationBackgroundPanel*>();
}

// Converts through AnnotationColor so that the components can be compared exactly with those
// stored in a fill. The alpha is always 1.
AnnotationBackgroundColor backgroundColorOf(const QColor& color)
{
    const AnnotationColor converted = AnnotationColor::fromQColor(color);
    return {converted.red, converted.green, converted.blue, 1};
}

TEST_F(AnnotationEditorWindowX11Test, SectionsSlideClosedAndOpenWhileTheChevronTurns)
{
    AnnotationBackgroundPanel* background = openBackgroundPanel(*window);
    AnnotationPanelSection* layout = sectionNamed(background->sections(), QStringLiteral("background.layout"));
    ASSERT_TRUE(layout && !layout->isCollapsed());
    // The parent of the content is the part that changes height during the slide, while the
    // content keeps its own size and is cut off by it.
    QWidget* body = layout->content()->parentWidget();
    const int fullHeight = body->height();
    ASSERT_GT(fullHeight, 40);
    auto* title = qobject_cast<AnnotationPanelSectionTitle*>(layout->titleButton());
    ASSERT_TRUE(title);

    // The flag is stored at once; the content is still there while the animation starts.
    QTest::mouseClick(layout->titleButton(), Qt::LeftButton);
    EXPECT_TRUE(layout->isCollapsed());
    EXPECT_TRUE(layout->content()->isVisible());
    QVariantAnimation* animation = layout->animation();
    // An assertion, because the test goes on to control this running animation by hand.
    ASSERT_EQ(animation->state(), QAbstractAnimation::Running);
    EXPECT_EQ(animation->duration(), 180);
    EXPECT_EQ(animation->easingCurve().type(), QEasingCurve::InOutQuad);

    // Halfway: the chevron has turned half-way and the content is cut to half its height, never squeezed.
    animation->pause();
    // 90 of the 180 milliseconds. The InOutQuad curve passes through exactly one half at its
    // middle, so the progress is 0.5 and the chevron stands at half of its -90 degrees.
    animation->setCurrentTime(90);
    // Delivers the posted layout requests, so that the heights read below belong to the halfway
    // state.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_NEAR(layout->collapseProgress(), 0.5, 0.01);
    EXPECT_NEAR(title->chevronAngle(), -45, 1);
    EXPECT_NEAR(body->height(), fullHeight / 2.0, 2);
    EXPECT_EQ(layout->content()->height(), fullHeight);
    animation->resume();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !layout->content()->isVisible(); }, 10000));
    EXPECT_EQ(title->chevronAngle(), -90);

    // Expanding slides it back from nothing to its full height.
    QTest::mouseClick(layout->titleButton(), Qt::LeftButton);
    EXPECT_FALSE(layout->isCollapsed());
    EXPECT_TRUE(layout->content()->isVisible());
    // The same animation object is used for opening, so the pointer taken during the collapse is
    // still good.
    ASSERT_TRUE(QTest::qWaitFor([&] { return animation->state() == QAbstractAnimation::Stopped; }, 10000));
    EXPECT_EQ(title->chevronAngle(), 0);
    // The layout may settle a little after the animation has stopped, so the final height is
    // waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return body->height() == fullHeight; }, 10000)) << body->height();
    EXPECT_TRUE(background->paddingSlider()->isVisible());
}

TEST_F(AnnotationEditorWindowX11Test, GradientPickersEditTheGradientThroughTheColourPanelAsOneUndoStep)
{
    AnnotationBackgroundPanel* background = openBackgroundPanel(*window);
    // Off: no pickers.
    EXPECT_FALSE(background->startColorWell()->isVisible());
    background->enabledSwitch()->click();
    ASSERT_TRUE(model().background());
    const auto* preset = std::get_if<AnnotationBackgroundFills::Gradient>(&model().background()->fill);
    ASSERT_TRUE(preset);
    // A copy, because the pointer looks into the model's own fill, which the edits below replace
    // or change.
    const AnnotationBackgroundFills::Gradient original = *preset;
    ASSERT_TRUE(background->startColorWell()->isVisible());
    EXPECT_TRUE(background->endColorWell()->isVisible());
    EXPECT_EQ(background->endColorWell()->color().rgb(),
              QColor::fromRgbF(float(original.end.red), float(original.end.green), float(original.end.blue)).rgb());
    // Switching the background on starts with the first gradient preset, which is why its swatch
    // is marked.
    EXPECT_TRUE(background->gradientSwatches().at(0)->isChecked());

    // The start well opens the shared colour panel at the start colour; dragging in it edits only the start.
    QTest::mouseClick(background->startColorWell(), Qt::LeftButton);
    // One dialog serves the colour wells. It is fetched once here and goes on being used after the
    // end well takes it over.
    QColorDialog* panel = window->colorPanel().dialog();
    ASSERT_TRUE(panel && panel->isVisible());
    EXPECT_EQ(panel->currentColor().rgb(), background->startColorWell()->color().rgb());
    panel->setCurrentColor(QColor(200, 30, 30));
    // Two changes in a row stand for a drag through the dialog: each reaches the model at once and
    // the last one stays.
    panel->setCurrentColor(QColor(20, 160, 40));
    const auto* edited = std::get_if<AnnotationBackgroundFills::Gradient>(&model().background()->fill);
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->start, backgroundColorOf(QColor(20, 160, 40)));
    EXPECT_EQ(edited->end, original.end);
    EXPECT_EQ(background->startColorWell()->color().rgb(), QColor(20, 160, 40).rgb());
    // No preset matches any more; the pickers stay.
    for (AnnotationBackgroundSwatch* swatch : background->gradientSwatches())
        EXPECT_FALSE(swatch->isChecked());
    EXPECT_TRUE(background->startColorWell()->isVisible());

    // The end well takes the panel over; the start keeps its colour.
    QTest::mouseClick(background->endColorWell(), Qt::LeftButton);
    panel->setCurrentColor(QColor(10, 10, 90));
    // The fill is looked up again after the change, since a pointer from before may no longer be
    // valid.
    edited = std::get_if<AnnotationBackgroundFills::Gradient>(&model().background()->fill);
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->start, backgroundColorOf(QColor(20, 160, 40)));
    EXPECT_EQ(edited->end, backgroundColorOf(QColor(10, 10, 90)));

    // All the panel's changes are one undo step.
    canvas()->setFocus();
    // Three colour changes were made through two wells, yet a single undo must bring back the
    // original preset.
    QTest::keyClick(canvas(), Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(model().background());
    EXPECT_EQ(model().background()->fill, AnnotationBackgroundFill(original));
    EXPECT_TRUE(background->gradientSwatches().at(0)->isChecked());

    // A solid fill hides the pickers; later panel changes no longer reach the gradient.
    QTest::mouseClick(background->solidSwatches().at(2), Qt::LeftButton,
                      Qt::NoModifier, AnnotationBackgroundSwatch::squareRect().center().toPoint());
    EXPECT_FALSE(background->startColorWell()->isVisible());
    // Copied, so that a change of the model's fill would show up in the comparison below.
    const AnnotationBackgroundFill solid = model().background()->fill;
    // The dialog is still open, but no well is listening any more, so the solid fill must stay as
    // it is.
    panel->setCurrentColor(QColor(250, 250, 0));
    EXPECT_EQ(model().background()->fill, solid);
    panel->close();
}

TEST_F(AnnotationEditorWindowX11Test, CustomColourOpensTheColourPanelAndFollowsIt)
{
    AnnotationBackgroundPanel* background = openBackgroundPanel(*window);
    QTest::mouseClick(background->customColorSwatch(), Qt::LeftButton, Qt::NoModifier,
                      AnnotationBackgroundSwatch::squareRect().center().toPoint());
    // The click alone already switches the background on, before any colour has been picked.
    ASSERT_TRUE(model().background());
    QColorDialog* panel = window->colorPanel().dialog();
    ASSERT_TRUE(panel && panel->isVisible());
    panel->setCurrentColor(QColor(90, 40, 160));
    const auto* solid = std::get_if<AnnotationBackgroundFills::Solid>(&model().background()->fill);
    ASSERT_TRUE(solid);
    EXPECT_EQ(solid->color, backgroundColorOf(QColor(90, 40, 160)));
    EXPECT_TRUE(background->customColorSwatch()->isChecked());
    // With the background switched off, the panel's changes are dropped.
    background->enabledSwitch()->click();
    ASSERT_FALSE(model().background());
    // A late change from the open dialog must not bring back a background that the user has just
    // switched off.
    panel->setCurrentColor(QColor(10, 200, 200));
    EXPECT_FALSE(model().background());
    panel->close();
}

TEST_F(AnnotationEditorWindowX11Test, BlurAmountSliderShowsForABlurredBackgroundAndDragsAsOneStep)
{
    AnnotationBackgroundPanel* background = openBackgroundPanel(*window);
    background->enabledSwitch()->click();
    ASSERT_TRUE(model().background());
    // The background begins as a gradient, which has no blur amount to set.
    EXPECT_FALSE(background->blurAmountSlider()->isVisible());

    QTest::mouseClick(background->blurButton(), Qt::LeftButton, Qt::NoModifier,
                      AnnotationBackgroundSwatch::squareRect().center().toPoint());
    const auto* blur = std::get_if<AnnotationBackgroundFills::Blur>(&model().background()->fill);
    ASSERT_TRUE(blur);
    QSlider* slider = background->blurAmountSlider();
    ASSERT_TRUE(QTest::qWaitFor([&] { return slider->isVisible(); }, 10000));
    // The slider counts in hundredths of the amount, so an amount of 0.5 stands at 50.
    EXPECT_EQ(slider->value(), int(std::lround(blur->amount * 100)));
    EXPECT_EQ(background->blurAmountText()->text(), AnnotationBackgroundPanel::percentText(blur->amount));
    // Saved as a plain number, because the undo below is checked against it after the fill has
    // changed.
    const double before = blur->amount;

    // A drag of the handle along the slider: many values, one undo step.
    QStyleOptionSlider option;
    // The option is filled in by hand because the slider's own initStyleOption() is protected. The
    // style needs these values to tell where it draws the handle.
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.singleStep = slider->singleStep();
    option.pageStep = slider->pageStep();
    option.subControls = QStyle::SC_All;
    const QPoint handle =
        slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
    // Heads for the end that is further away, so the drag covers a clear distance: above 50 it
    // goes to 4 pixels from the left, otherwise to 4 pixels from the right.
    const QPoint target(slider->value() > 50 ? 4 : slider->width() - 4, handle.y());
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, handle);
    // The moves stop at a quarter, a half, three quarters and the whole way, so the amount takes
    // several values within one press.
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(slider, handle + (target - handle) * step / 4);
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, target);
    blur = std::get_if<AnnotationBackgroundFills::Blur>(&model().background()->fill);
    ASSERT_TRUE(blur);
    EXPECT_NE(blur->amount, before);
    EXPECT_EQ(blur->amount, slider->value() / 100.0);
    EXPECT_EQ(background->blurAmountText()->text(), AnnotationBackgroundPanel::percentText(blur->amount));
    canvas()->setFocus();
    QTest::keyClick(canvas(), Qt::Key_Z, Qt::ControlModifier);
    blur = std::get_if<AnnotationBackgroundFills::Blur>(&model().background()->fill);
    ASSERT_TRUE(blur);
    // One undo returns to the amount from before the press, not to one of the values in between.
    EXPECT_EQ(blur->amount, before);

    // Values land on hundredths and read as percent.
    slider->setValue(26);
    blur = std::get_if<AnnotationBackgroundFills::Blur>(&model().background()->fill);
    ASSERT_TRUE(blur);
    // 26 on the slider is 26 / 100, so the stored amount can be compared exactly.
    EXPECT_EQ(blur->amount, 0.26);
    EXPECT_EQ(background->blurAmountText()->text(), QStringLiteral("26%"));

    if (const QByteArray file = qgetenv("VX_EDITOR_SCREENSHOT"); !file.isEmpty()) {
        EXPECT_TRUE(animationsEnded());
        window->grab().save(QString::fromLocal8Bit(file).replace(QLatin1String(".png"), QLatin1String("-blur.png")));
    }

    // Any other fill hides it again.
    QTest::mouseClick(background->gradientSwatches().at(3), Qt::LeftButton, Qt::NoModifier,
                      AnnotationBackgroundSwatch::squareRect().center().toPoint());
    // The slider belongs to the blur fill, so choosing a gradient takes it away at once.
    EXPECT_FALSE(slider->isVisible());
}

}  // namespace AnnotationEditorWindowX11
