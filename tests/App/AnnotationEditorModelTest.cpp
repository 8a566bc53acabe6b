/*
 * Exercises the annotation editor's model and the small helpers around it. The model tests run
 * against a fake canvas that holds a real document. Requests go from the model into the canvas,
 * which keeps a log of some of them, and reports travel back through the listener the model
 * registered, so a test can play either side. A canvas has to be attached before reports() is
 * used, because the listener arrives with it. The remaining tests need no canvas: they feed tables
 * of inputs to the session store, layer naming, layer ordering, window sizing, canvas fitting and
 * the collapsed flags of sidebar sections.
 */
#include "Annotation/Crop/AnnotationCropSession.h"
#include "Annotation/Layers/AnnotationLayerNaming.h"
#include "Annotation/Layers/AnnotationLayerOrdering.h"
#include "Annotation/Shapes/ArrowAnnotation.h"
#include "Annotation/Shapes/NumberAnnotation.h"
#include "Annotation/Shapes/RectangleAnnotation.h"
#include "Annotation/Shapes/TextAnnotation.h"
#include "Annotation/Styles/AnnotationColorPreset.h"
#include "Annotation/Tools/NumberToolHandler.h"
#include "Annotation/Tools/PixelateToolHandler.h"
#include "App/AppPreferences.h"
#include "App/Editor/AnnotationBackgroundImageChoosing.h"
#include "App/Editor/AnnotationCanvasControlling.h"
#include "App/Editor/AnnotationCanvasFit.h"
#include "App/Editor/AnnotationEditorModel.h"
#include "App/Editor/AnnotationEditorSessionStore.h"
#include "App/Editor/AnnotationSidebarSectionFlags.h"
#include "App/Editor/AnnotationWindowLayout.h"
#include "Platform/UserDefaults.h"
#include "support/InertLoginItem.h"
#include "support/TestColors.h"

#include <gtest/gtest.h>

namespace {

// Highlighter tests compare against this value: a model whose colour is still the initial red
// switches to it when the highlighter is chosen.
const AnnotationColor yellow = AnnotationColorPreset(AnnotationColorPreset::yellow).color();

// A canvas that records what the model asks and reports back the way the real one does.
class FakeCanvas final : public AnnotationCanvasControlling
{
public:
    // Held weakly, so the canvas does not keep its listener alive. reports() locks and
    // dereferences the pointer, which requires that a listener has been set and still exists.
    void setListener(std::weak_ptr<AnnotationCanvasListener> newListener) override { listener = std::move(newListener); }
    std::shared_ptr<AnnotationToolHandler> currentToolHandler() const override { return handler; }
    void setCurrentToolHandler(std::shared_ptr<AnnotationToolHandler> newHandler) override { handler = newHandler; }
    void refreshTextEditingStyle() override {}
    // A fixed value no test sets elsewhere, so finding 1.5 as the model's zoom level proves that
    // it was taken from the canvas.
    std::optional<double> magnification() const override { return 1.5; }
    const AnnotationDocument& document() const override { return doc; }
    bool hasUnsavedChanges() const override { return !doc.annotations.isEmpty(); }
    // Records the request and answers false, meaning that no annotation changed. The log lets a
    // test tell an edit that was sent from one the model held back.
    bool updateSelectedAnnotationColor(const AnnotationColor& color) override
    {
        colorEdits.append(color);
        return false;
    }
    bool updateSelectedAnnotationMosaicEffect(AnnotationMosaicEffect) override { return false; }
    // Applies the value straight to the selected annotations, which the tests share by pointer, so
    // a test can read the new width from its own variables. Only strokeWidth fills a channel; for
    // another kind the channels stay empty, yet the answer is still true when something is
    // selected. With no selection the loop does not run and the answer is false.
    bool updateSelectedAnnotationParameter(double value, AnnotationMetricKind kind) override
    {
        bool changed = false;
        for (const AnnotationPtr& annotation : doc.selectedAnnotations()) {
            AnnotationStyleChannels channels;
            if (kind == AnnotationMetricKind::strokeWidth)
                channels.metricValue = value;
            annotation->applyStyleChannels(channels);
            changed = true;
        }
        return changed;
    }
    void selectAnnotations(const QSet<QUuid>& ids) override { doc.selectedIDs = ids; }
    void setAnnotationsHidden(bool hidden, const QSet<QUuid>& ids) override { doc.setHidden(hidden, ids); }
    // Logs the order, applies it, then reports. The report comes last because it hands the model
    // the document's annotations, which must already be in their new order.
    void reorderAnnotations(const QList<QUuid>& order) override
    {
        reorders.append(order);
        doc.reorder(order);
        reports().annotationsChanged(doc.annotations);
    }
    void removeAnnotations(const QSet<QUuid>& ids) override { doc.remove(ids); }
    // Reports the new style after storing it. removeAnnotations and setAnnotationsHidden, by
    // contrast, change the document without telling the listener, so a test that relies on a
    // report after those has to send it itself.
    void setBackground(const std::optional<AnnotationBackgroundStyle>& style, bool coalescing) override
    {
        doc.setBackground(style, coalescing);
        reports().backgroundChanged(style);
    }
    // The canvas owns the session and hands out a bare pointer, valid until the session is
    // committed, cancelled or replaced by another begin.
    AnnotationCropSession* beginCropSession() override
    {
        crop = std::make_unique<AnnotationCropSession>(QRectF(0, 0, 400, 300), 1, std::nullopt);
        return crop.get();
    }
    // The comma joins two actions: the outcome is logged first, then the session is destroyed. A
    // pointer obtained from beginCropSession() is dangling afterwards.
    void commitCropSession() override { crops.append(QStringLiteral("commit")), crop.reset(); }
    void cancelCropSession() override { crops.append(QStringLiteral("cancel")), crop.reset(); }

    // Stands for the user drawing something: the annotation goes into the document and the
    // listener hears of the new list. It does not select the annotation; select() does that.
    void add(const AnnotationPtr& annotation)
    {
        doc.add({annotation});
        reports().annotationsChanged(doc.annotations);
    }
    // Replaces the selection instead of adding to it. The IDs are stored before the report, so a
    // listener that reads the document back during the call finds the same selection it is being
    // told about.
    void select(const AnnotationList& annotations)
    {
        doc.selectedIDs.clear();
        for (const auto& annotation : annotations)
            doc.selectedIDs.insert(annotation->id());
        reports().selectionChanged(annotations);
    }

    // The model's listener, which the test reports through as the canvas would.
    AnnotationCanvasListener& reports() const { return *listener.lock(); }

    std::weak_ptr<AnnotationCanvasListener> listener;
    std::shared_ptr<AnnotationToolHandler> handler;
    AnnotationDocument doc;
    QList<AnnotationColor> colorEdits;
    QList<QList<QUuid>> reorders;
    QStringList crops;
    std::unique_ptr<AnnotationCropSession> crop;
};

// Arrows from here share their end points and the red preset and differ in width alone, which
// keeps width the one thing that can be mixed between two of them.
std::shared_ptr<ArrowAnnotation> arrow(double width)
{
    return std::make_shared<ArrowAnnotation>(QPointF(0, 0), QPointF(50, 50), presetRed, width);
}

// Gives each test its own in-memory settings and a model reading them. The canvas is not attached
// automatically, since several tests check what the model does without one.
class AnnotationEditorModelTest : public ::testing::Test
{
protected:
    void attach()
    {
        canvas = std::make_shared<FakeCanvas>();
        model.attachCanvas(canvas);
    }
    // The order of these members matters. Preferences are built on the store and the model on the
    // preferences, so each must be declared after what it uses; destruction then runs the other
    // way round.
    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    AppPreferences preferences{*defaults, std::make_shared<InertLoginItem>()};
    AnnotationEditorModel model{&preferences};
    std::shared_ptr<FakeCanvas> canvas;
};

}  // namespace

// Presenting a second image replaces the first session, whose completion is then never called.
// Finishing twice must run the second completion once, because the session is cleared after the
// first finish.
TEST(AnnotationEditorSessionStoreTest, OnlyTheLatestSessionCompletesAndOnlyOnce)
{
    AnnotationEditorSessionStore store;
    QStringList calls;
    const QImage image(4, 4, QImage::Format_ARGB32);
    const QUuid first = store.present(image, [&](const QImage&) { calls << QStringLiteral("first"); });
    const QUuid second = store.present(image, [&](const QImage&) {
        calls << QStringLiteral("second");
        // The completion runs while its session is still current.
        EXPECT_TRUE(store.currentSession().has_value());
    });
    EXPECT_NE(first, second);
    EXPECT_EQ(store.presentationRequestID(), second);
    store.finishCurrentSession(image);
    store.finishCurrentSession(image);
    EXPECT_EQ(calls, QStringList{QStringLiteral("second")});
    EXPECT_FALSE(store.currentSession());
    // The request ID outlives the session: it still names the last presentation after that one has
    // finished.
    EXPECT_EQ(store.presentationRequestID(), second);

    // Clearing the current session drops its completion without calling it, so the count stays at
    // the one call made earlier.
    store.present(image, [&](const QImage&) { calls << QStringLiteral("abandoned"); });
    store.setCurrentSession(std::nullopt);
    store.finishCurrentSession(image);
    EXPECT_EQ(calls.size(), 1);
}

// The store is empty at first, so the model falls back to the freehand tool with width 2. The move
// and pixelate handlers report the clear colour instead of the shared one.
TEST_F(AnnotationEditorModelTest, StartsOnTheStoredToolWithTheDefaults)
{
    EXPECT_EQ(model.selectedTool(), AnnotationToolType::freehand);
    EXPECT_EQ(model.activeToolHandler()->lineWidth(), 2);
    EXPECT_EQ(model.toolHandler(AnnotationToolType::move)->color(), AnnotationColor::clear());
    EXPECT_EQ(model.toolHandler(AnnotationToolType::pixelate)->color(), AnnotationColor::clear());
    EXPECT_TRUE(dynamic_cast<FillableShapeToolHandler&>(*model.toolHandler(AnnotationToolType::number)).filled());

    // The stored tool is read when a model is built, so a second model is needed to see this
    // change. Starting on the highlighter already turns the initial red yellow, and the arrow
    // handler shows that the colour is shared between tools.
    preferences.setLastAnnotationTool(AnnotationToolType::highlighter);
    AnnotationEditorModel highlighting(&preferences);
    EXPECT_EQ(highlighting.globalColor(), yellow);
    EXPECT_EQ(highlighting.toolHandler(AnnotationToolType::arrow)->color(), yellow);
}

// The switch to yellow replaces only the red preset, and does so a single time. Choosing red again
// afterwards is a deliberate choice, so the second visit to the highlighter must leave it red.
TEST_F(AnnotationEditorModelTest, HighlighterTurnsRedYellowOncePerModel)
{
    model.setSelectedTool(AnnotationToolType::highlighter);
    EXPECT_EQ(model.globalColor(), yellow);
    EXPECT_EQ(preferences.lastAnnotationTool(), AnnotationToolType::highlighter);
    model.setSelectedTool(AnnotationToolType::freehand);
    model.updateColor(presetRed);
    model.setSelectedTool(AnnotationToolType::highlighter);
    EXPECT_EQ(model.globalColor(), presetRed);

    // A model without preferences works too. Its colour is blue by the time the highlighter is
    // chosen, so nothing is replaced.
    AnnotationEditorModel other(nullptr);
    other.updateColor(presetBlue);
    other.setSelectedTool(AnnotationToolType::highlighter);
    EXPECT_EQ(other.globalColor(), presetBlue);
}

// A shortcut for the tool already selected toggles its fill, as the rectangle shows. The first
// arrow request switches tools; the second finds the arrow selected and leaves it so. After each
// step the canvas must hold the very handler object the model keeps for that tool.
TEST_F(AnnotationEditorModelTest, ToolShortcutTogglesFillOnlyForTheSelectedFillableTool)
{
    attach();
    model.setSelectedTool(AnnotationToolType::rectangle);
    canvas->reports().toolShortcutRequested(AnnotationToolType::rectangle);
    EXPECT_TRUE(model.filledShapeTools().contains(AnnotationToolType::rectangle));
    EXPECT_EQ(canvas->handler, model.toolHandler(AnnotationToolType::rectangle));
    canvas->reports().toolShortcutRequested(AnnotationToolType::arrow);
    canvas->reports().toolShortcutRequested(AnnotationToolType::arrow);
    EXPECT_EQ(model.selectedTool(), AnnotationToolType::arrow);
    EXPECT_EQ(canvas->handler, model.toolHandler(AnnotationToolType::arrow));
    EXPECT_EQ(model.zoomLevel(), 1.5);
}

TEST_F(AnnotationEditorModelTest, NumberCallbacksSetTheNextMarker)
{
    attach();
    // A placed marker sets the next value to one more, within 0 to 50: 49 gives 50, while 50 would
    // give 51 and restarts at 1, as does 73. Placing -3 gives -2, raised to 0. A value reported
    // directly as the next number is limited instead of restarted, so 75 becomes 50, -2 becomes 0
    // and 9 stays 9.
    const struct
    {
        bool placed;
        qint64 reported;
        qint64 next;
    } cases[] = {{true, 49, 50}, {true, 50, 1}, {true, 73, 1}, {true, -3, 0}, {false, 75, 50}, {false, -2, 0}, {false, 9, 9}};
    for (const auto& example : cases) {
        if (example.placed)
            canvas->reports().numberAnnotationChanged(example.reported);
        else
            canvas->reports().nextNumberChanged(example.reported);
        EXPECT_EQ(model.nextNumberMarkerValue(), example.next) << example.reported;
    }
}

// With nothing selected, the style controls are derived from the current tool and its settings.
// The steps walk through tools that offer a width, an effect, only a colour, or nothing at all.
TEST_F(AnnotationEditorModelTest, StyleStateWithoutSelectionFollowsTheTool)
{
    model.setSelectedTool(AnnotationToolType::rectangle);
    AnnotationStyleState state = model.styleState();
    ASSERT_EQ(state.metricGroups.size(), 1);
    EXPECT_EQ(state.metricGroups.first().label, QStringLiteral("Width: 2"));
    // A filled rectangle has no outline to size, so its width group disappears. Setting width 9 in
    // that state must be ignored, and the shared width stays 2.
    model.toggleFill(AnnotationToolType::rectangle);
    EXPECT_TRUE(model.styleState().metricGroups.isEmpty());
    model.updateParameter(9, AnnotationMetricKind::strokeWidth);
    EXPECT_EQ(model.sharedMetrics().strokeWidth, 2);

    model.setSelectedTool(AnnotationToolType::pixelate);
    EXPECT_EQ(model.styleState().metricGroups.size(), 1);
    // Black Out has no strength to adjust, so the metric group goes while the effect group stays
    // to let the user switch back. The choice must also reach the tool handler, which is checked
    // separately from the displayed state.
    model.updateMosaicEffect(AnnotationMosaicEffect::blackOut);
    state = model.styleState();
    EXPECT_TRUE(state.metricGroups.isEmpty());
    ASSERT_TRUE(state.mosaicEffectGroup);
    EXPECT_EQ(state.mosaicEffectGroup->label, QStringLiteral("Black Out"));
    EXPECT_EQ(dynamic_cast<PixelateToolHandler&>(*model.toolHandler(AnnotationToolType::pixelate)).effect(),
              AnnotationMosaicEffect::blackOut);

    model.setSelectedTool(AnnotationToolType::highlighter);
    state = model.styleState();
    EXPECT_TRUE(state.isEnabled && state.supportsColor && state.metricGroups.isEmpty() && !state.mosaicEffectGroup);

    // The move tool has no style of its own: the state is disabled and carries a placeholder label
    // instead of groups.
    model.setSelectedTool(AnnotationToolType::move);
    state = model.styleState();
    EXPECT_FALSE(state.isEnabled);
    EXPECT_EQ(state.placeholderLabel, QStringLiteral("Style"));
}

// Widths 3 and 5 cannot be shown as one number, so the label says they are mixed. Choosing 7 goes
// through the canvas to both arrows, after which the label can name a number again. The arrow
// handler takes 7 as well, so the next arrow drawn matches.
TEST_F(AnnotationEditorModelTest, MixedWidthsBecomeOneChosenWidth)
{
    attach();
    model.setSelectedTool(AnnotationToolType::arrow);
    const auto thin = arrow(3);
    const auto thick = arrow(5);
    canvas->add(thin);
    canvas->add(thick);
    canvas->select({thin, thick});
    ASSERT_EQ(model.styleState().metricGroups.size(), 1);
    EXPECT_EQ(model.styleState().metricGroups.first().label, QStringLiteral("Mixed Width"));
    model.updateParameter(7, AnnotationMetricKind::strokeWidth);
    EXPECT_EQ(thin->lineWidth(), 7);
    EXPECT_EQ(thick->lineWidth(), 7);
    EXPECT_EQ(model.styleState().metricGroups.first().label, QStringLiteral("Width: 7"));
    EXPECT_EQ(model.toolHandler(AnnotationToolType::arrow)->lineWidth(), 7);
}

TEST_F(AnnotationEditorModelTest, SelectionColourBecomesTheNextColourButExportingBlocksEdits)
{
    attach();
    auto box = std::make_shared<RectangleAnnotation>(QRectF(0, 0, 40, 40), presetBlue, 2, false);
    canvas->add(box);
    // Selecting a single blue box makes blue the colour for whatever is drawn next.
    canvas->select({box});
    EXPECT_EQ(model.globalColor(), presetBlue);
    // This arrow is red, so the next selection holds two colours. A mixed selection names no
    // single colour, and the global colour stays at the blue taken before.
    auto other = arrow(2);
    canvas->add(other);
    canvas->select({box, other});
    EXPECT_EQ(model.globalColor(), presetBlue);

    // During an export the annotations must not change, so no colour edit reaches the canvas. The
    // colour for later drawing is still updated.
    model.setExporting(true);
    model.updateColor(yellow);
    EXPECT_TRUE(canvas->colorEdits.isEmpty());
    EXPECT_EQ(model.globalColor(), yellow);
}

// Covers the three ways out of cropping: toggling crop off, opening another panel, and applying.
// The crop panel remembers which panel was open when it started, which may be none.
TEST_F(AnnotationEditorModelTest, PanelsToggleAndCropRestoresThePanelBefore)
{
    attach();
    model.toggleSidebarPanel(AnnotationSidebarPanel::background);
    model.toggleSidebarPanel(AnnotationSidebarPanel::crop);
    EXPECT_EQ(model.sidebarPanel(), AnnotationSidebarPanel::crop);
    EXPECT_TRUE(model.cropSession());
    // Closing crop with its own toggle cancels the session and brings back the background panel
    // that was open before it.
    model.toggleSidebarPanel(AnnotationSidebarPanel::crop);
    EXPECT_EQ(model.sidebarPanel(), AnnotationSidebarPanel::background);
    EXPECT_EQ(canvas->crops, QStringList{QStringLiteral("cancel")});

    model.toggleSidebarPanel(AnnotationSidebarPanel::crop);
    // Opening layers out of crop ends the crop session, and the panel asked for wins over the
    // remembered one. Toggling layers again then leaves no panel, so background does not come back
    // here.
    model.toggleSidebarPanel(AnnotationSidebarPanel::layers);
    EXPECT_EQ(model.sidebarPanel(), AnnotationSidebarPanel::layers);
    EXPECT_FALSE(model.cropSession());
    model.toggleSidebarPanel(AnnotationSidebarPanel::layers);
    EXPECT_FALSE(model.sidebarPanel());

    model.toggleSidebarPanel(AnnotationSidebarPanel::crop);
    // Applying commits instead of cancelling. No panel was open before this crop, so none is open
    // afterwards.
    canvas->reports().cropApplyRequested();
    EXPECT_EQ(canvas->crops.last(), QStringLiteral("commit"));
    EXPECT_FALSE(model.sidebarPanel());
}

// The document lists its layers from back to front, the panel from front to back, so row numbers
// have to be mirrored before an order is sent. The model does not reorder by itself: it sends the
// full list of IDs to the canvas.
TEST_F(AnnotationEditorModelTest, LayersAreListedAndReorderedThroughTheCanvas)
{
    attach();
    const auto a = arrow(1), b = arrow(2), c = arrow(3);
    for (const auto& shape : {a, b, c})
        canvas->add(shape);
    ASSERT_EQ(model.layers().size(), 3);
    // The panel lists C, B, A; row C moved to offset 2 gives B, C, A, that is document order A, C, B.
    model.moveLayerRows({0}, 2);
    EXPECT_EQ(canvas->reorders.last(), (QList<QUuid>{a->id(), c->id(), b->id()}));
    // Layer A is already first, that is at the back, so sending it to the back changes nothing and
    // no request may go out. Moving it to the front turns A, C, B into C, B, A.
    const int sent = int(canvas->reorders.size());
    model.moveLayers({a->id()}, AnnotationLayerPlacement::back);
    EXPECT_EQ(canvas->reorders.size(), sent);
    model.moveLayers({a->id()}, AnnotationLayerPlacement::front);
    EXPECT_EQ(canvas->reorders.last(), (QList<QUuid>{c->id(), b->id(), a->id()}));
}

// Turning the frame off clears the style, but the model keeps the last one. Turning it on again
// restores the padding of 100 instead of the default style used the first time.
TEST_F(AnnotationEditorModelTest, BackgroundFrameRemembersItsLastValues)
{
    attach();
    model.setBackgroundEnabled(true);
    ASSERT_TRUE(model.background());
    EXPECT_EQ(*model.background(), AnnotationBackgroundStyle::defaultStyle());
    auto wider = *model.background();
    wider.padding = 100;
    model.commitBackground(wider, false);
    model.setBackgroundEnabled(false);
    EXPECT_FALSE(model.background());
    model.setBackgroundEnabled(true);
    EXPECT_EQ(model.background()->padding, 100);

    model.setBackgroundEnabled(false);
    // Choosing a fill while the frame is off turns the frame on again. The remembered padding of
    // 100 is kept and only the fill is replaced; the blur amount is remembered separately.
    model.updateBackgroundFill(AnnotationBackgroundFills::Blur{0.3});
    EXPECT_EQ(model.background()->padding, 100);
    EXPECT_EQ(model.lastBlurAmount(), 0.3);

    // White does not count as a custom colour, so nothing is remembered for it, whereas the mid
    // grey after it is.
    model.updateBackgroundFill(AnnotationBackgroundFills::Solid{{1, 1, 1, 1}});
    EXPECT_FALSE(model.customBackgroundColor());
    model.updateBackgroundFill(AnnotationBackgroundFills::Solid{{0.5, 0.5, 0.5, 1}});
    EXPECT_EQ(model.customBackgroundColor(), (AnnotationBackgroundColor{0.5, 0.5, 0.5, 1}));

    // A new model has no remembered custom colour, as this test's own model does by now. Selecting
    // the custom colour then falls back to opaque white.
    AnnotationEditorModel fresh(nullptr);
    auto freshCanvas = std::make_shared<FakeCanvas>();
    fresh.attachCanvas(freshCanvas);
    fresh.setBackgroundEnabled(true);
    EXPECT_EQ(fresh.selectCustomBackgroundColor(), (AnnotationBackgroundColor{1, 1, 1, 1}));
}

// The picker is replaced by a fake that returns a prepared answer and counts how often it was
// asked. An empty answer stands for a cancelled dialog.
TEST_F(AnnotationEditorModelTest, BackgroundPictureIsWhatTheChooserAnswers)
{
    struct FakeChooser final : AnnotationBackgroundImageChoosing
    {
        std::optional<AnnotationBackgroundImage> chooseBackgroundImage() override
        {
            ++asked;
            return answer;
        }
        std::optional<AnnotationBackgroundImage> answer;
        int asked = 0;
    } chooser;
    // Without a chooser the model returns nothing. This call does not reach the fake, which is why
    // the count at the end is 2 and not 3.
    EXPECT_FALSE(model.chooseBackgroundImage());

    model.setBackgroundImageChooser(&chooser);
    EXPECT_FALSE(model.chooseBackgroundImage());  // cancelled
    chooser.answer = AnnotationBackgroundImage{std::make_shared<const QImage>(4, 4, QImage::Format_ARGB32),
                                               QStringLiteral("sky.png")};
    EXPECT_EQ(model.chooseBackgroundImage(), chooser.answer);
    EXPECT_EQ(chooser.asked, 2);
}

TEST(AnnotationLayerNamingTest, NamesAndSymbols)
{
    const auto text = [](const QString& content) {
        return std::make_shared<TextAnnotation>(content, QPointF(0, 0), 16, presetRed, std::nullopt);
    };
    // A text layer is named after its first line with outer spaces removed. If that line is blank
    // the title is the plain word Text, even when a later line has content. Up to 24 characters
    // are kept whole; 25 are cut to 24 plus an ellipsis. Number symbols contain the marker's
    // value, and the filled variants end in .fill.
    const struct
    {
        AnnotationPtr annotation;
        QString title;
        QString symbol;
    } cases[] = {
        {text(QStringLiteral("  Hello  \nWorld")), QStringLiteral("Hello"), QStringLiteral("character.cursor.ibeam")},
        {text(QStringLiteral("\n\r\n")), QStringLiteral("Text"), QStringLiteral("character.cursor.ibeam")},
        {text(QStringLiteral("   \nlater")), QStringLiteral("Text"), QStringLiteral("character.cursor.ibeam")},
        {text(QString(24, QLatin1Char('x'))), QString(24, QLatin1Char('x')), QStringLiteral("character.cursor.ibeam")},
        {text(QString(25, QLatin1Char('y'))), QString(24, QLatin1Char('y')) + QChar(0x2026),
         QStringLiteral("character.cursor.ibeam")},
        {std::make_shared<NumberAnnotation>(12, QPointF(0, 0), presetRed, 28, true), QStringLiteral("Number 12"),
         QStringLiteral("12.circle.fill")},
        {std::make_shared<NumberAnnotation>(12, QPointF(0, 0), presetRed, 28, false), QStringLiteral("Number 12"),
         QStringLiteral("12.circle")},
        {std::make_shared<RectangleAnnotation>(QRectF(0, 0, 9, 9), presetRed, 2, true), QStringLiteral("Rectangle"),
         QStringLiteral("square.fill")},
        {arrow(2), QStringLiteral("Arrow"), QStringLiteral("arrow.up.right")},
    };
    for (const auto& example : cases) {
        EXPECT_EQ(AnnotationLayerNaming::title(*example.annotation), example.title);
        EXPECT_EQ(AnnotationLayerNaming::symbolName(*example.annotation), example.symbol);
    }
}

TEST(AnnotationLayerOrderingTest, Placements)
{
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), s1 = QUuid::createUuid(), s2 = QUuid::createUuid();
    using P = AnnotationLayerPlacement;
    // Lists run from back to front, so forward means towards the end. In s1, a, s2, b each
    // selected layer moves past one unselected neighbour, giving a, s1, b, s2. Backward, s1 is
    // already at the start and stays, while s2 passes a. Front and back gather the selected layers
    // at one end and keep their relative order. The last row is already in front and stays
    // unchanged.
    const struct
    {
        QList<QUuid> list;
        P placement;
        QList<QUuid> expected;
    } cases[] = {
        {{a, s1, s2, b}, P::forward, {a, b, s1, s2}}, {{a, s1, s2, b}, P::backward, {s1, s2, a, b}},
        {{s1, a, s2, b}, P::forward, {a, s1, b, s2}}, {{s1, a, s2, b}, P::backward, {s1, s2, a, b}},
        {{a, s1, b, s2}, P::front, {a, b, s1, s2}},   {{a, s1, b, s2}, P::back, {s1, s2, a, b}},
        {{a, b, s1}, P::forward, {a, b, s1}},
    };
    for (const auto& example : cases)
        EXPECT_EQ(AnnotationLayerOrdering::order(example.list, {s1, s2}, example.placement), example.expected);
    // Three cases no placement may change: nothing selected, a selected ID that is not in the
    // list, and a selection holding the whole list, which has no other layer to pass.
    for (const P placement : AnnotationLayerPlacements::allCases()) {
        EXPECT_EQ(AnnotationLayerOrdering::order({a, b}, {}, placement), (QList<QUuid>{a, b}));
        EXPECT_EQ(AnnotationLayerOrdering::order({a, b}, {s1}, placement), (QList<QUuid>{a, b}));
        EXPECT_EQ(AnnotationLayerOrdering::order({a, b}, {a, b}, placement), (QList<QUuid>{a, b}));
    }
}

TEST(AnnotationWindowLayoutTest, InitialSizes)
{
    // The image gets 45 less than the window's height. For 900 available that is 855, so an image
    // of 1512 by 982 becomes about 1316 wide. With 1400 available the height stops at 1100,
    // leaving 1055. Small or empty images give 960 by 640, but the available size wins over that
    // minimum, as the 800 by 500 and the 40 high cases show.
    const struct
    {
        QSizeF available;
        QSizeF image;
        QSizeF expected;
    } cases[] = {
        {{1512, 900}, {1512, 982}, {1512 * 855.0 / 982, 900}},
        {{1512, 900}, {100, 50}, {960, 640}},
        {{2500, 1400}, {2000, 1500}, {2000 * 1055.0 / 1500, 1100}},
        {{800, 500}, {3000, 3000}, {800, 500}},
        {{1512, 40}, {300, 300}, {960, 40}},
        {{1512, 900}, {0, 300}, {960, 640}},
    };
    for (const auto& example : cases) {
        const QSizeF size = AnnotationWindowLayout::windowSizing(example.image, example.available).initialContentSize;
        EXPECT_NEAR(size.width(), example.expected.width(), 0.01);
        EXPECT_NEAR(size.height(), example.expected.height(), 0.01);
    }
    // Centring gives (301 - 100) / 2 = 100.5, which is taken down to 100 so the window sits on a
    // whole point. A window of 500 in an area of 300 would start at -90; it is held at the area's
    // left edge, 10.
    EXPECT_EQ(AnnotationWindowLayout::centeredFrame(QSizeF(100, 50), QRectF(0, 0, 301, 200)), QRectF(100, 75, 100, 50));
    EXPECT_EQ(AnnotationWindowLayout::centeredFrame(QSizeF(500, 50), QRectF(10, 0, 300, 200)).left(), 10);
}

TEST(AnnotationCanvasFitTest, MagnificationAndCentring)
{
    EXPECT_DOUBLE_EQ(AnnotationCanvasFit::magnification({1000, 700}, {400, 300}, false), 1);
    // Without the frame the larger ratio wins, so one axis is filled and the other scrolls: (700 +
    // 2) / 1000 = 0.702 against 1002 / 3000. With the frame the smaller one wins, after taking 48
    // off: 952 / 3096 against 652 / 1096. Results are held between 0.25 and 1, and an empty
    // visible area gives 1.
    EXPECT_NEAR(AnnotationCanvasFit::magnification({1000, 700}, {3000, 1000}, false), 0.702, 1e-9);
    EXPECT_NEAR(AnnotationCanvasFit::magnification({1000, 700}, {3096, 1096}, true), 952.0 / 3096, 1e-9);
    EXPECT_DOUBLE_EQ(AnnotationCanvasFit::magnification({1000, 700}, {50, 50}, true), 1);
    EXPECT_DOUBLE_EQ(AnnotationCanvasFit::magnification({0, 700}, {50, 50}, true), 1);
    EXPECT_DOUBLE_EQ(AnnotationCanvasFit::magnification({100, 100}, {100000, 100000}, true), 0.25);
    // An overhang of 3 is small enough to be centred: 1.5, rounded down to 1. An overhang of 6 is
    // real scrolling, so the origin stays at 0. A drawing of 399 leaves 601 free, and -300.5 is
    // again rounded down, to -301.
    EXPECT_EQ(AnnotationCanvasFit::constrainedOrigin(0, 1003, 1000, 1), 1);
    EXPECT_EQ(AnnotationCanvasFit::constrainedOrigin(0, 1006, 1000, 1), 0);
    EXPECT_EQ(AnnotationCanvasFit::constrainedOrigin(0, 399, 1000, 1), -301);
}

TEST(AnnotationCanvasFitTest, TheScrollingAxisBarTakesItsRoomFromTheFilledAxis)
{
    // In the third row a factor of 0.702 makes the width 1430 * 0.702 = 1003.86, under 4 more than
    // the visible 1000. No bar appears, so the 15 for its thickness must not be subtracted. In the
    // last row the picture is smaller than the view on both axes and there is nothing to scroll.
    const struct
    {
        const char* name;
        QSizeF visible;
        QSizeF drawn;
        double expected;
    } cases[] = {
        // Wide: the height is filled beside the horizontal bar (685 points left, 2 of overscan).
        {"wide picture", {1000, 700}, {3000, 1000}, 687.0 / 1000},
        // Tall: the width is filled beside the vertical bar.
        {"tall picture", {1000, 700}, {1000, 3000}, 987.0 / 1000},
        // The other axis overhangs by no more than the centring tolerance: it shows no bar, nothing changes.
        {"nearly the visible shape", {1000, 700}, {1430, 1000}, 702.0 / 1000},
        {"fits at 100 %", {1000, 700}, {400, 300}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(AnnotationCanvasFit::magnification(c.visible, c.drawn, false, 15), c.expected, 1e-9);
    }
    // With the background frame shown everything fits and no bar shows.
    EXPECT_NEAR(AnnotationCanvasFit::magnification({1000, 700}, {3096, 1096}, true, 15), 952.0 / 3096, 1e-9);
}

// The section's name is appended to a common prefix to form the settings key. Changing one section
// must neither affect another nor create a key for it.
TEST(AnnotationSidebarSectionFlagsTest, EachSectionKeepsItsOwnFlagInTheSettings)
{
    const std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    AnnotationSidebarSectionFlags flags(defaults.get());
    EXPECT_FALSE(flags.isCollapsed(QStringLiteral("crop.aspectRatio")));
    flags.setCollapsed(QStringLiteral("crop.aspectRatio"), true);
    EXPECT_TRUE(defaults->object(QStringLiteral("annotationSidebarSectionCollapsed.crop.aspectRatio")).toBool());
    EXPECT_FALSE(flags.isCollapsed(QStringLiteral("crop.commonSizes")));
    EXPECT_FALSE(defaults->object(QStringLiteral("annotationSidebarSectionCollapsed.crop.commonSizes")).isValid());

    // Another editor (another model) reads what this one stored; expanding stores false.
    AnnotationSidebarSectionFlags later(defaults.get());
    EXPECT_TRUE(later.isCollapsed(QStringLiteral("crop.aspectRatio")));
    later.setCollapsed(QStringLiteral("crop.aspectRatio"), false);
    // The older object sees the change made through the newer one, so a flag is read from the
    // store on each query and not kept from construction.
    EXPECT_FALSE(flags.isCollapsed(QStringLiteral("crop.aspectRatio")));
    EXPECT_EQ(defaults->object(QStringLiteral("annotationSidebarSectionCollapsed.crop.aspectRatio")), QVariant(false));

    // Without a store the flags live with the object.
    AnnotationSidebarSectionFlags unstored(nullptr);
    unstored.setCollapsed(QStringLiteral("background.layout"), true);
    EXPECT_TRUE(unstored.isCollapsed(QStringLiteral("background.layout")));
    // A second object without a store starts expanded, which shows that the flag set just before
    // belongs to that one object and is not shared.
    EXPECT_FALSE(AnnotationSidebarSectionFlags(nullptr).isCollapsed(QStringLiteral("background.layout")));
}
