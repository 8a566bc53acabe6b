/*
 * Checks the application state: capture calls passed on to a flow built on demand, change signals,
 * and window requests that wait for an opener. The fixture gives the state in-memory defaults and
 * a factory whose flow writes each call as text into the fixture's list, so a test can compare
 * what was called and in what order. A window opener holds a single waiting request; the editor
 * test relies on this by presenting first and registering later.
 */
#include "App/AppPreferences.h"
#include "App/AppState.h"
#include "App/FlowFactory.h"
#include "Platform/UserDefaults.h"
#include "support/InertLoginItem.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Turns each call into one string. The list belongs to the fixture, so it can be read however long
// the state keeps the flow.
class CountingCaptureFlow : public CaptureFlowing
{
public:
    explicit CountingCaptureFlow(QStringList& calls) : m_calls(calls) {}
    void startCapture(CaptureMode mode) override { m_calls << mode.rawValue(); }
    void startFullScreenCapture(std::optional<quint32> id) override
    {
        m_calls << (id ? QString("display %1").arg(*id) : QString("display under pointer"));
    }
    void startAllInOneCapture() override { m_calls << "all-in-one"; }
    void replayLastCapture() override { m_calls << "replay"; }

private:
    QStringList& m_calls;
};

class AppStateTest : public ::testing::Test
{
protected:
    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    AppPreferences preferences{*defaults, std::make_shared<InertLoginItem>()};
    QStringList calls;
    int flowsBuilt = 0;
    // Counts the capture flows it builds; no recording flow in this program.
    struct CountingFlowFactory final : FlowFactory
    {
        explicit CountingFlowFactory(AppStateTest& test) : t(test) {}
        std::unique_ptr<CaptureFlowing> makeCaptureFlow(AppState&) override
        {
            ++t.flowsBuilt;
            return std::make_unique<CountingCaptureFlow>(t.calls);
        }
        std::unique_ptr<RecordingFlowing> makeRecordingFlow(AppState&) override { return nullptr; }
        AppStateTest& t;
    } flows{*this};
    // Declared last because it uses the preferences and the factory. Members are destroyed in
    // reverse order, so both outlive the state, which asks the factory for a flow on first use,
    // not at construction.
    AppState state{preferences, &flows};
};

TEST_F(AppStateTest, TheCaptureFlowIsBuiltOnFirstUseAndKept)
{
    EXPECT_EQ(flowsBuilt, 0);
    state.startCapture(CaptureMode::area);
    state.startFullScreenCapture(7);
    state.startFullScreenCapture(std::nullopt);
    state.startAllInOneCapture();
    state.replayLastCapture();
    state.startRecording();  // no recording flow in this program: nothing happens
    EXPECT_EQ(flowsBuilt, 1);
    EXPECT_EQ(calls, (QStringList{"Area", "display 7", "display under pointer", "all-in-one", "replay"}));
}

TEST_F(AppStateTest, ObservableValuesNotifyOnlyOnARealChange)
{
    QSignalSpy capturing(&state, &AppState::isCapturingChanged);
    QSignalSpy recording(&state, &AppState::isRecordingChanged);
    QSignalSpy image(&state, &AppState::lastCaptureChanged);
    // False is the starting value, so of these three calls just the second counts: false to false,
    // false to true, true to true gives one signal.
    state.setCapturing(false);
    state.setCapturing(true);
    state.setCapturing(true);
    EXPECT_EQ(capturing.count(), 1);
    EXPECT_TRUE(state.isBusy());
    // Capturing is cleared first so that the next isBusy() check rests on recording alone.
    state.setCapturing(false);
    state.setRecording(true);
    EXPECT_TRUE(state.isBusy());
    EXPECT_EQ(recording.count(), 1);

    QImage shot(4, 4, QImage::Format_ARGB32_Premultiplied);
    shot.fill(Qt::red);
    state.setLastCapture(QImage());
    EXPECT_EQ(image.count(), 0) << "empty to empty";
    state.setLastCapture(shot);
    state.setLastCapture(shot);  // the same image again
    EXPECT_EQ(image.count(), 1);
    // QImage's == compares content and would call the copy equal, so the second signal needs a
    // setter that tells images apart by identity, not by pixels.
    QImage samePixels = shot.copy();
    state.setLastCapture(samePixels);  // another image, even with equal pixels
    EXPECT_EQ(image.count(), 2);
    state.setLastCapture(QImage());
    EXPECT_EQ(image.count(), 3);
}

TEST(DeferredWindowOpenerTest, KeepsTheNewestRequestUntilRegistered)
{
    DeferredWindowOpener<std::optional<QString>> settings;
    settings.request(QString("history"));
    settings.request(QString("general"));
    QList<std::optional<QString>> opened;
    settings.registerOpener([&](const std::optional<QString>& tab) { opened << tab; });
    EXPECT_EQ(opened, (QList<std::optional<QString>>{QString("general")})) << "one window, on the newer tab";
    EXPECT_FALSE(settings.pending());
    // An empty optional is a real request, one without a tab, so it must reach the opener and not
    // be mistaken for nothing pending.
    settings.request(std::nullopt);
    EXPECT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.last(), std::nullopt);

    DeferredWindowOpener<> history;
    int shown = 0;
    history.registerOpener([&](const std::monostate&) { ++shown; });
    EXPECT_EQ(shown, 0) << "nothing was pending";
    history.request();
    EXPECT_EQ(shown, 1);
}

TEST_F(AppStateTest, PresentingTheEditorKeepsTheLaterSessionAndAsksForTheWindow)
{
    QImage first(2, 2, QImage::Format_ARGB32_Premultiplied);
    QImage second(3, 3, QImage::Format_ARGB32_Premultiplied);
    // The sizes tell the sessions apart: 3 by 3 at the end means that the second replaced the
    // first, while the two window requests merged into one opening.
    state.presentAnnotationEditor(first, {});
    state.presentAnnotationEditor(second, {});
    int opened = 0;
    state.annotationEditorWindow.registerOpener([&](const std::monostate&) { ++opened; });
    EXPECT_EQ(opened, 1);
    ASSERT_TRUE(state.annotationSession());
    EXPECT_EQ(state.annotationSession()->image.size(), QSize(3, 3));
}

}  // namespace
