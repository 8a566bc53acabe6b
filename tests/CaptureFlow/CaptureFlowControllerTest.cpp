// The capture flow with every backend and destination faked: the gate, what each flow remembers, and where a
// finished screenshot goes for each completion setting and output action.

#include "App/AppPreferences.h"
#include "Capture/PreviousCaptureReplay.h"
#include "CaptureFlow/CaptureFlowController.h"
#include "CaptureFlow/CaptureFlowDesktop.h"
#include "CaptureFlow/CaptureFlowPresenting.h"
#include "History/CaptureHistoryAdmitting.h"
#include "Platform/UserDefaults.h"
#include "Utilities/L10n.h"
#include "support/CaptureFlowFakes.h"
#include "support/FakeScreenSource.h"
#include "support/InertLoginItem.h"
#include "support/QueuedWork.h"
#include "support/RecordingAlerts.h"

#include <QCoroTimer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr quint32 leftID = 11;
constexpr quint32 rightID = 22;

std::shared_ptr<LoginItemAccess> noLoginItem()
{
    return std::make_shared<InertLoginItem>();
}

// Runs the event loop until `condition` holds (at most ten seconds: the machine may be busy).
bool spinUntil(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 10000);
}

// Holds the fakes and all the state they share. Each fake keeps a reference to the fixture,
// answers from its fields and writes down there what it was asked, so a test steers the flow by
// setting fields and checks it by reading lists. The controller is made at the first call of
// controller() and stays for the whole test. It is the last member and so is destroyed first,
// before the fakes and preferences it points to.
class CaptureFlowControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        L10n::overridePreferredLanguagesForTesting({QStringLiteral("en-US")});
        // The two screens stand side by side in one desktop space: x = 2000 is on the right one,
        // 80 from its left edge.
        left = FakeScreenSource::makeScreen(leftID, QRectF(0, 0, 1920, 1080));
        right = FakeScreenSource::makeScreen(rightID, QRectF(1920, 0, 1920, 1080));
    }

    // The screenshot's outputs write down what they were given into the test's lists.
    struct RecordingImageOutputs final : CapturedImageOutputs
    {
        explicit RecordingImageOutputs(CaptureFlowControllerTest& test) : t(test) {}
        void extractText(const QImage& image, bool collapse) override { t.recognised.append({image, collapse}); }
        QCoro::Task<> copyToClipboard(QImage image) override
        {
            t.copied.append(image);
            co_return;
        }
        QCoro::Task<> saveToDefaultLocation(QImage, ImageFormat format) override
        {
            // Keeps the write pending while the event loop goes on running, so a test can let
            // pictures pile up and release them all by clearing the flag.
            while (t.holdSaves)
                co_await QCoro::sleepFor(std::chrono::milliseconds(2));
            // Thrown before the format is noted, so `saved` counts finished saves and leaves
            // failed ones out.
            if (t.saveFailure)
                throw std::runtime_error(t.saveFailure->toStdString());
            t.saved.append(format);
            co_return;
        }
        void pin(const QImage& image, const QString& id, bool linked) override
        {
            t.pins.append({image, linked});
            t.pinIDs.append(id);
        }
        CaptureFlowControllerTest& t;
    };

    // The owner, the desktop, the editor and countdown, and the history write down what they were asked into the
    // test's fields and answer from them.
    struct FakeOwner final : CaptureFlowOwner
    {
        explicit FakeOwner(CaptureFlowControllerTest& test) : t(test) {}
        bool isBusy() const override { return t.externallyBusy; }
        void captureStateChanged(bool capturing) override { t.stateChanges.append(capturing); }
        void captureStored(const QImage&) override {}
        void switchMode(const AllInOneModeSwitch::Request& request) override
        {
            t.modeSwitches.append(request);
            // Asked at the moment of the switch, because the owner is expected to start a new
            // capture from here, and a closed gate would drop it.
            t.capturingAtModeSwitch = t.m_controller->isCapturing();
        }
        CaptureFlowControllerTest& t;
    };
    struct FakeDesktop final : CaptureFlowDesktop
    {
        explicit FakeDesktop(CaptureFlowControllerTest& test) : t(test) {}
        bool screenCaptureGranted() const override { return t.permission; }
        bool screenStreamGranted() const override { return t.streamPermission; }
        std::optional<QString> screenCaptureUnavailableReason() const override { return t.unavailableReason; }
        std::optional<quint64> activeWindow() const override { return t.activeWindow; }
        void activateWindow(quint64 window) override
        {
            t.activationRequests.append(window);
            // A desktop may ignore the request. The request is noted either way, so a test can
            // count attempts that did not move the focus.
            if (t.windowManagerObeys)
                t.activeWindow = window;
        }
        QCoro::Task<> activeWindowChange(std::chrono::milliseconds) override { co_return; }
        std::optional<quint32> displayUnderPointer() const override
        {
            ++t.pointerQueries;
            return t.pointerDisplay;
        }
        PreviousCaptureReplay::Outcome previousCaptureOutcome(
            const std::optional<StoredCaptureSelection>& selection) const override
        {
            // The decision is the application's own, applied to the two fake screens, so replay
            // tests cover the real handling of a stored selection.
            return PreviousCaptureReplay::outcome(selection, {t.left, t.right}, t.left);
        }
        CaptureFlowControllerTest& t;
    };
    struct FakePresenter final : CaptureFlowPresenting
    {
        explicit FakePresenter(CaptureFlowControllerTest& test) : t(test) {}
        void openAnnotationEditor(const QImage& image, std::function<void(const QImage&)> completion) override
        {
            t.editorImages.append(image);
            t.editorCompletion = std::move(completion);
        }
        QCoro::Task<bool> runSelfTimer(int seconds, CaptureSelection) override
        {
            t.countdowns.append(seconds);
            // False stands for a countdown that was cancelled, after which the flow must not
            // capture.
            co_return t.countdownCompletes;
        }
        CaptureFlowControllerTest& t;
    };
    struct FakeHistory final : CaptureHistoryAdmitting
    {
        explicit FakeHistory(CaptureFlowControllerTest& test) : t(test) {}
        std::shared_ptr<CapturePersistenceTicket> admit(const QImage& image,
                                                        const std::optional<CaptureSession>& session) const override
        {
            t.stored.append(image);
            t.storedSessions.append(session);
            return CapturePersistenceTicket::resolved(std::nullopt);
        }
        CaptureFlowControllerTest& t;
    };

    // Made on first use, so a test can set fields before the controller reads them. The parts
    // point at the fixture's members, so later changes to those members still take effect;
    // replacing `sound` with another object after this call would not, since the shared pointer
    // was copied.
    CaptureFlowController& controller()
    {
        if (m_controller)
            return *m_controller;
        CaptureFlowController::Parts parts;
        parts.captureProvider = &provider;
        parts.preferences = &preferences;
        parts.desktop = &desktop;
        parts.presenter = &presenter;
        parts.history = &history;
        parts.thumbnailPresenter = &thumbnails;
        parts.alerts = &alerts;
        // Replaces the wait for the desktop's notice. It counts the wait, lets the test act in the
        // middle of a focus restore, and gives control back to the event loop once, so the
        // remaining attempts run after the flow itself has ended.
        parts.restorer.waitForFocusChange = [this](std::chrono::milliseconds) -> QCoro::Task<> {
            ++focusWaits;
            if (duringFocusWait)
                duringFocusWait();
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        };
        parts.completionSoundPlayer = sound;
        parts.imageOutputs = std::make_shared<RecordingImageOutputs>(*this);
        // The event name comes first and a space ends it; eventNames() relies on that.
        parts.diagnostics = [this](const QString& event, const QString& message) { events.append(event + " " + message); };
        m_controller = std::make_unique<CaptureFlowController>(std::move(parts), std::make_unique<FakeOwner>(*this));
        QObject::connect(m_controller.get(), &CaptureFlowController::flowFinished, [this] { ++finishedFlows; });
        return *m_controller;
    }

    void destroyController() { m_controller.reset(); }

    // Waits for the flow to end and for the work it left behind (sound, copy, focus) to run.
    void finishFlows(int count = 1)
    {
        // The count is the total since the fixture was made, not the number of new flows: after a
        // second capture the call is finishFlows(2), and finishFlows() would return without
        // waiting for it.
        ASSERT_TRUE(spinUntil([&] { return finishedFlows >= count; }));
        // The copy, the sound and the focus run a moment after the flow ends, so lists read before
        // this could still be empty.
        ASSERT_TRUE(queuedWorkRan());
    }

    QStringList eventNames() const
    {
        QStringList names;
        // Cuts at the first space, so "complete.play_sound duration_ms=0" becomes
        // "complete.play_sound".
        for (const QString& event : events)
            names.append(event.section(QLatin1Char(' '), 0, 0));
        return names;
    }

    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    // Refers to `defaults`, which has to stay declared above it.
    AppPreferences preferences {*defaults, noLoginItem()};
    FakeCaptureProvider provider;
    FakeThumbnails thumbnails;
    RecordingAlerts alerts;
    FakeDesktop desktop {*this};
    FakePresenter presenter {*this};
    FakeHistory history {*this};
    std::shared_ptr<FakeSound> sound = std::make_shared<FakeSound>();
    Screen left;
    Screen right;

    bool externallyBusy = false;
    bool permission = true;
    bool streamPermission = true;
    std::optional<QString> unavailableReason;
    std::optional<quint64> activeWindow;
    bool windowManagerObeys = true;
    // The pointer starts on the right screen, so a full screen capture that simply took the first
    // display would be noticed.
    std::optional<quint32> pointerDisplay = rightID;
    bool countdownCompletes = true;

    QList<bool> stateChanges;
    QList<QImage> stored;
    QList<std::optional<CaptureSession>> storedSessions;
    QList<QImage> editorImages;
    std::function<void(const QImage&)> editorCompletion;
    QList<AllInOneModeSwitch::Request> modeSwitches;
    // Starts as true, the wrong answer for the mode switch test, so a switch that does not reach
    // the owner cannot pass as a released gate.
    bool capturingAtModeSwitch = true;
    QList<quint64> activationRequests;
    int focusWaits = 0;
    std::function<void()> duringFocusWait;
    QList<std::pair<QImage, bool>> recognised;
    QList<QImage> copied;
    QList<ImageFormat> saved;
    std::optional<QString> saveFailure;
    bool holdSaves = false;
    QList<std::pair<QImage, bool>> pins;
    QStringList pinIDs;
    int pointerQueries = 0;
    QList<int> countdowns;
    QStringList events;
    int finishedFlows = 0;

    // The application ends: the controller goes with it.
    void endApplication() { m_controller.reset(); }

private:
    std::unique_ptr<CaptureFlowController> m_controller;
};

}  // namespace

TEST(CaptureOutputActionTest, WordsParseWholeInAnyLetterCase)
{
    struct Case
    {
        const char* word;
        std::optional<bool> linebreaks;
        std::optional<CaptureOutputAction> expected;
    };
    // The option speaks of keeping line breaks and the action of collapsing them, so the value is
    // turned round: `false` gives ocr(true), while `true` and no value both give ocr(false).
    // Spaces are not trimmed, which makes "copy " no known word.
    const Case cases[] = {
        {"copy", std::nullopt, CaptureOutputAction::copy()},
        {"COPY", std::nullopt, CaptureOutputAction::copy()},
        {"CoPy", std::nullopt, CaptureOutputAction::copy()},
        {"save", std::nullopt, CaptureOutputAction::save()},
        {"Annotate", std::nullopt, CaptureOutputAction::annotate()},
        {"pin", std::nullopt, CaptureOutputAction::pin()},
        {"ocr", std::nullopt, CaptureOutputAction::ocr(false)},
        {"ocr", true, CaptureOutputAction::ocr(false)},
        {"OCR", false, CaptureOutputAction::ocr(true)},
        {"copy ", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"print", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // The bar marks where the word ends, so the trailing space and the empty word can be told
        // apart in a failure message.
        SCOPED_TRACE(std::string(c.word) + "|");
        EXPECT_EQ(CaptureOutputAction::parse(QString::fromLatin1(c.word), c.linebreaks), c.expected);
    }
    // Guards the table above: if equality ignored the flag, its three ocr rows would prove
    // nothing.
    EXPECT_NE(CaptureOutputAction::ocr(true), CaptureOutputAction::ocr(false));
}

TEST_F(CaptureFlowControllerTest, ASecondRequestWhileAFlowRunsIsDroppedAndTheGateReopensAfterwards)
{
    // The first capture stays inside the provider, which keeps the gate closed while the next two
    // requests arrive.
    provider.hold = true;
    controller().startCapture(CaptureMode::area);
    controller().startCapture(CaptureMode::window);
    controller().startFullScreenCapture(std::nullopt);
    EXPECT_TRUE(controller().isCapturing());
    EXPECT_EQ(provider.calls, 1);

    provider.hold = false;
    finishFlows();
    EXPECT_FALSE(controller().isCapturing());
    // One pair for three requests: the two that were dropped neither announced a change nor were
    // kept to start once the gate opened.
    EXPECT_EQ(stateChanges, (QList<bool> {true, false}));
    EXPECT_TRUE(alerts.warnings.isEmpty());

    controller().startCapture(CaptureMode::window);
    finishFlows(2);
    EXPECT_EQ(provider.calls, 2);
}

TEST_F(CaptureFlowControllerTest, BusyOwnerAndMissingPermissionLeaveTheGateIdle)
{
    externallyBusy = true;
    controller().startCapture(CaptureMode::area);
    // Checked without waiting, since the refusal happens inside the call; a busy owner is not even
    // told of a change of state.
    EXPECT_EQ(provider.calls, 0);
    EXPECT_TRUE(stateChanges.isEmpty());

    externallyBusy = false;
    permission = false;
    int permissionAlerts = 0;
    struct PermissionAlerts : RecordingAlerts
    {
        int* count;
        // Calls `closed` at once, as if the person dismissed the message immediately, so whatever
        // the controller does after the message runs within the test.
        void showScreenRecordingPermissionDenied(std::function<void()> closed = {}) override
        {
            ++*count;
            if (closed)
                closed();
        }
    };
    PermissionAlerts counting;
    counting.count = &permissionAlerts;
    CaptureFlowController::Parts parts;
    parts.captureProvider = &provider;
    parts.preferences = &preferences;
    parts.desktop = &desktop;
    parts.alerts = &counting;
    // Given no owner, presenter, history or outputs, as a refused request must stop before it
    // needs any of them.
    CaptureFlowController refusing(parts);
    refusing.startAllInOneCapture();
    EXPECT_EQ(permissionAlerts, 1);
    EXPECT_FALSE(refusing.isCapturing());
    EXPECT_EQ(provider.calls, 0);
}

TEST_F(CaptureFlowControllerTest, ADesktopWithoutAnyWayToCaptureSaysWhatIsMissingInsteadOfAskingForPermission)
{
    permission = false;
    // With a reason set, the missing permission is not the message to show: the person could grant
    // nothing that would help, so the reason is shown as a failed capture.
    unavailableReason = QStringLiteral("this Wayland session offers no screenshot portal");
    int permissionAlerts = 0;
    struct PermissionAlerts : RecordingAlerts
    {
        int* count;
        void showScreenRecordingPermissionDenied(std::function<void()> closed = {}) override
        {
            ++*count;
            if (closed)
                closed();
        }
    };
    PermissionAlerts counting;
    counting.count = &permissionAlerts;
    CaptureFlowController::Parts parts;
    parts.captureProvider = &provider;
    parts.preferences = &preferences;
    parts.desktop = &desktop;
    parts.alerts = &counting;
    CaptureFlowController refusing(parts);
    refusing.startFullScreenCapture(std::nullopt);
    EXPECT_EQ(permissionAlerts, 0);
    // RecordingAlerts joins title and text with a colon, so "Vellumix" is the title and the rest
    // the message.
    EXPECT_EQ(counting.warnings,
              QStringList {QStringLiteral("Vellumix: Capture failed: this Wayland session offers no screenshot portal")});
    EXPECT_FALSE(refusing.isCapturing());
    EXPECT_EQ(provider.calls, 0);
}

TEST_F(CaptureFlowControllerTest, TheGateIsReleasedOnCancelErrorAndForeignExceptions)
{
    struct Case
    {
        const char* name;
        std::function<void(FakeCaptureProvider&)> set;
        QStringList warnings;
    };
    // A cancel ends silently. A capture error and an exception of another type both end in the
    // same kind of warning, with the exception's own text after the prefix.
    const Case cases[] = {
        {"cancel", [](FakeCaptureProvider& p) { p.cancel = true; }, {}},
        {"capture error", [](FakeCaptureProvider& p) { p.failure = QStringLiteral("grab refused"); },
         {QStringLiteral("Vellumix: Capture failed: grab refused")}},
        {"foreign exception", [](FakeCaptureProvider& p) { p.throwForeign = true; },
         {QStringLiteral("Vellumix: Capture failed: backend exploded")}},
    };
    int flows = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigned in place, because the controller made in the first round keeps pointing to this
        // object. The hooks and failures of the round before are gone with it.
        provider = FakeCaptureProvider();
        c.set(provider);
        alerts.warnings.clear();
        controller().startCapture(CaptureMode::area);
        finishFlows(++flows);
        EXPECT_FALSE(controller().isCapturing());
        EXPECT_EQ(alerts.warnings, c.warnings);
        // A flow that failed or was cancelled leaves neither a history entry nor a remembered area
        // behind.
        EXPECT_TRUE(stored.isEmpty());
        EXPECT_FALSE(preferences.lastCaptureSelection().has_value());
    }
}

TEST_F(CaptureFlowControllerTest, TheErrorAlertHoldsTheGateUntilItIsDismissed)
{
    provider.failure = QStringLiteral("gone");
    bool capturingDuringAlert = false;
    struct ProbingAlerts : RecordingAlerts
    {
        std::function<void()> probe;
        void showWarning(const QString& title, const QString& message, std::function<void()> closed = {}) override
        {
            // The gate is read before `closed` is passed on, which is the time the message counts
            // as being on screen.
            probe();
            RecordingAlerts::showWarning(title, message, std::move(closed));
        }
    };
    ProbingAlerts probing;
    // The alerts must exist before the controller that uses them, so the probe gets its controller
    // through this pointer, filled in after construction.
    CaptureFlowController* probed = nullptr;
    probing.probe = [&] { capturingDuringAlert = probed && probed->isCapturing(); };
    CaptureFlowController::Parts parts;
    parts.captureProvider = &provider;
    parts.preferences = &preferences;
    parts.alerts = &probing;
    CaptureFlowController flow(parts);
    probed = &flow;
    flow.startFullScreenCapture(leftID);
    ASSERT_TRUE(spinUntil([&] { return !probing.warnings.isEmpty(); }));
    EXPECT_TRUE(capturingDuringAlert);
    EXPECT_FALSE(flow.isCapturing());
}

// Unlike requests during a running capture, which are dropped, those made under the message are
// kept, one of each kind. Here the left full screen is replaced by the right one, and the window
// capture waits beside it. With the failed area capture that makes three provider calls and three
// finished flows, and two stored images.
TEST_F(CaptureFlowControllerTest, RequestsUnderAFailureMessageStartOnceItIsClosedTheNewestOfEachKind)
{
    provider.failure = QStringLiteral("gone");
    // Minus one cannot be a real count, so the check below also fails when the hook did not run at
    // all.
    int callsUnderMessage = -1;
    alerts.whileShown = [&] {
        // Cleared while the message is up, so the waiting captures succeed and the list of
        // warnings stays at one.
        provider.failure.reset();
        controller().startFullScreenCapture(leftID, CaptureOutputAction::copy());
        controller().startCapture(CaptureMode::window);
        controller().startFullScreenCapture(rightID, CaptureOutputAction::copy());
        callsUnderMessage = provider.calls;
    };
    controller().startCapture(CaptureMode::area);
    finishFlows(3);
    EXPECT_EQ(callsUnderMessage, 1) << "nothing starts under the message";
    EXPECT_EQ(provider.calls, 3);
    EXPECT_EQ(provider.fullScreenDisplays, (QList<std::optional<quint32>> {rightID})) << "the newest full screen";
    // The copy belongs to the full screen capture; the window capture follows the settings, where
    // automatic copying is off.
    EXPECT_EQ(copied.size(), 1);
    EXPECT_EQ(stored.size(), 2);
    EXPECT_EQ(alerts.warnings, QStringList {QStringLiteral("Vellumix: Capture failed: gone")});
}

TEST_F(CaptureFlowControllerTest, ACaptureAskedForUnderSaveFailedWaitsForItAndIsToldOfItsOwnFailure)
{
    saveFailure = QStringLiteral("No space left on device");
    int callsUnderMessage = -1;
    alerts.whileShown = [&] {
        controller().startFullScreenCapture(rightID, CaptureOutputAction::save());
        callsUnderMessage = provider.calls;
    };
    // The capture itself succeeds and its save fails afterwards, so the message belongs to a
    // picture that exists already.
    controller().startFullScreenCapture(leftID, CaptureOutputAction::save());
    finishFlows(2);
    ASSERT_TRUE(spinUntil([&] { return alerts.warnings.size() == 2; })) << alerts.warnings.join(u'\n').toStdString();
    // When the message appeared, the first capture had reached the provider and the second was
    // still a waiting request.
    EXPECT_EQ(callsUnderMessage, 1);
    EXPECT_EQ(alerts.warnings.last(), QStringLiteral("Save failed: No space left on device"));
    // Each capture stays, as a thumbnail with its own Save, for the person to try again.
    EXPECT_EQ(thumbnails.shown.size(), 2);
    ASSERT_EQ(thumbnails.actions.size(), 2);
    EXPECT_TRUE(thumbnails.actions.first());
}

// A script's saves come faster than the disk takes them: past a bound of pictures waiting to be written, the next
// ones wait as requests and are captured as the writes end, every one.
TEST_F(CaptureFlowControllerTest, SavesWaitingForTheDiskHoldBackTheNextCapturesPastTheBound)
{
    provider.image = solidImage(3000, 3000);  // 36 MB
    holdSaves = true;
    // Each faked capture ends within its call, so the gate is open again for the next one and it
    // is the pictures waiting for the disk that hold requests back.
    for (int i = 0; i < 10; ++i)
        controller().startFullScreenCapture(leftID, CaptureOutputAction::save());
    // Rounded up, because the picture that crosses the bound is still taken. For pictures of 36 MB
    // and a bound of, say, 100 MB, the waiting total grows to 36, 72 and 108 MB, so three are
    // taken and seven wait.
    const int taken = int((PendingPictureWrites::defaultBound + provider.image.sizeInBytes() - 1)
                          / provider.image.sizeInBytes());
    ASSERT_TRUE(spinUntil([&] { return finishedFlows == taken; }));
    ASSERT_TRUE(queuedWorkRan());
    EXPECT_EQ(provider.calls, taken) << "the rest wait for the disk";
    EXPECT_TRUE(controller().hasWaitingRequests());

    holdSaves = false;
    // Each finished write makes room again, so the requests follow without another call from the
    // test. All ten count, since a script's request must not get lost.
    ASSERT_TRUE(spinUntil([&] { return saved.size() == 10; }));
    EXPECT_EQ(provider.calls, 10);
    EXPECT_FALSE(controller().hasWaitingRequests());
}

TEST_F(CaptureFlowControllerTest, EverySessionIdentifierHasEightCharacters)
{
    // No thumbnail is wanted here, yet the history is still given each image with its session.
    preferences.setShowThumbnail(false);
    for (int i = 0; i < 5; ++i) {
        controller().startCapture(CaptureMode::window);
        finishFlows(i + 1);
    }
    ASSERT_EQ(storedSessions.size(), 5);
    for (const std::optional<CaptureSession>& session : storedSessions) {
        ASSERT_TRUE(session.has_value());
        EXPECT_EQ(session->id.size(), 8);
        EXPECT_EQ(session->mode, CaptureMode::window);
    }
}

// Every way a finished screenshot can leave the flow: by the completion settings, or by an explicit action.
TEST_F(CaptureFlowControllerTest, CompletionActionsFollowTheSettingsOrTheExplicitAction)
{
    struct Expected
    {
        // The order of these counts is the order of the numbers in the table's last column: {1, 0,
        // 1, 0, 0, 0, 0, 1} is one stored image, one copy and one sound.
        int stored = 1, thumbnails = 0, copies = 0, saves = 0, editor = 0, pins = 0, recognitions = 0, sounds = 0;
    };
    struct Case
    {
        const char* name;
        bool playSound, autoCopy, showThumbnail, openEditor, jpeg;
        std::optional<CaptureOutputAction> action;
        Expected expected;
    };
    // Without an action the settings decide, and opening the editor ends the route: copy,
    // thumbnail and sound are left out even when they are on. With an action that action alone is
    // carried out, whatever the settings for copy, thumbnail and editor say; the sound setting
    // still counts for copy, but not for the other actions. Storing happens in every row.
    const Case cases[] = {
        {"defaults: thumbnail and sound", true, false, true, false, false, std::nullopt, {1, 1, 0, 0, 0, 0, 0, 1}},
        {"auto copy, no thumbnail", true, true, false, false, false, std::nullopt, {1, 0, 1, 0, 0, 0, 0, 1}},
        {"sound off", false, true, true, false, false, std::nullopt, {1, 1, 1, 0, 0, 0, 0, 0}},
        {"editor after capture ends the route", true, true, true, true, false, std::nullopt, {1, 0, 0, 0, 1, 0, 0, 0}},
        {"copy", true, false, true, false, false, CaptureOutputAction::copy(), {1, 0, 1, 0, 0, 0, 0, 1}},
        {"copy without sound", false, false, true, false, false, CaptureOutputAction::copy(), {1, 0, 1, 0, 0, 0, 0, 0}},
        {"save", true, true, true, true, false, CaptureOutputAction::save(), {1, 0, 0, 1, 0, 0, 0, 0}},
        {"annotate", true, true, false, false, false, CaptureOutputAction::annotate(), {1, 0, 0, 0, 1, 0, 0, 0}},
        {"pin", true, true, true, false, false, CaptureOutputAction::pin(), {1, 0, 0, 0, 0, 1, 0, 0}},
        {"ocr", true, true, true, false, false, CaptureOutputAction::ocr(true), {1, 0, 0, 0, 0, 0, 1, 0}},
    };
    int flows = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        preferences.setPlaySound(c.playSound);
        preferences.setAutoCopyToClipboard(c.autoCopy);
        preferences.setShowThumbnail(c.showThumbnail);
        preferences.setOpenAnnotationEditorAfterCapture(c.openEditor);
        preferences.setDefaultImageFormat(c.jpeg ? ImageFormatPreference::jpeg : ImageFormatPreference::png);
        // One controller serves all the rows, so what the last row left in the lists has to go
        // before the counts are compared.
        stored.clear(), thumbnails.shown.clear(), copied.clear(), saved.clear(), editorImages.clear(), pins.clear();
        recognised.clear(), events.clear();
        sound->played = 0;

        controller().startCapture(CaptureMode::area, c.action);
        finishFlows(++flows);
        EXPECT_EQ(stored.size(), c.expected.stored);
        EXPECT_EQ(thumbnails.shown.size(), c.expected.thumbnails);
        EXPECT_EQ(copied.size(), c.expected.copies);
        EXPECT_EQ(saved.size(), c.expected.saves);
        EXPECT_EQ(editorImages.size(), c.expected.editor);
        EXPECT_EQ(pins.size(), c.expected.pins);
        EXPECT_EQ(recognised.size(), c.expected.recognitions);
        EXPECT_EQ(sound->played, c.expected.sounds);
        if (!copied.isEmpty()) {
            EXPECT_EQ(copied.first(), provider.image);
        }
        if (c.action && c.action->kind() == CaptureOutputAction::Kind::pin) {
            EXPECT_FALSE(pins.first().second) << "an explicit pin is not linked to the history";
        }
        if (c.action && c.action->kind() == CaptureOutputAction::Kind::ocr) {
            EXPECT_TRUE(recognised.first().second);
        }
        if (c.action) {
            // An action does not shorten the timeline: the thumbnail step is still reported,
            // marked as skipped and with no duration.
            EXPECT_TRUE(events.contains(QStringLiteral("complete.thumbnail_schedule duration_ms=0 skipped=true external_action=true")));
        }
        EXPECT_TRUE(eventNames().contains(QStringLiteral("complete.route_policy")));
    }
}

TEST_F(CaptureFlowControllerTest, ACopyStillQueuedWhenTheApplicationEndsIsDropped)
{
    // The copy runs a moment after the flow ends, through outputs that hold on to the application's own parts
    // (its worker pools): once the flow's owner is gone, there is nothing left to copy through.
    preferences.setAutoCopyToClipboard(true);
    preferences.setShowThumbnail(false);
    controller().startCapture(CaptureMode::area);
    ASSERT_EQ(finishedFlows, 1) << "the faked capture ends at once, with the copy still queued";
    endApplication();
    // Runs everything that was queued, so an empty list means the copy was dropped and not merely
    // late.
    ASSERT_TRUE(queuedWorkRan());
    EXPECT_TRUE(copied.isEmpty());
}

TEST_F(CaptureFlowControllerTest, TheSettingsRouteReportsItsTimelineInOrder)
{
    preferences.setAutoCopyToClipboard(true);
    preferences.setDefaultImageFormat(ImageFormatPreference::jpeg);
    // A sound that cannot be played keeps its place in the timeline and is reported with
    // played=false.
    sound->available = false;
    controller().startCapture(CaptureMode::window);
    finishFlows();
    // The order is checked first, as the indexes below rely on it. Only the ends of the messages
    // are compared, which leaves what stands before them, such as a duration, open.
    EXPECT_EQ(eventNames(), (QStringList {"complete.route_policy", "complete.thumbnail_schedule", "complete.restore_focus",
                                          "complete.play_sound"}));
    EXPECT_TRUE(events[0].endsWith(
        QStringLiteral(" play_sound=true auto_copy=true show_thumbnail=true open_annotate=false format=jpeg")))
        << events[0].toStdString();
    EXPECT_TRUE(events[1].endsWith(QStringLiteral(" shown=true")));
    EXPECT_TRUE(events[3].endsWith(QStringLiteral(" played=false")));
    ASSERT_EQ(thumbnails.formats.size(), 1);
    // The thumbnail is told the preferred format of the moment it was shown, here JPEG with its
    // quality.
    EXPECT_EQ(thumbnails.formats.first(), ImageFormat::jpeg(0.9));
}

TEST_F(CaptureFlowControllerTest, FocusGoesBackToTheWindowThatHadItExceptAfterFullScreen)
{
    // The window has to be noted before the capture begins: by the end the hook below has moved
    // the focus to another one, and that is the one the desktop would name.
    activeWindow = 0x400007;
    provider.duringCapture = [this] { activeWindow = 0x600001; };  // the tool's window took the focus
    controller().startCapture(CaptureMode::area);
    finishFlows();
    EXPECT_EQ(activationRequests, (QList<quint64> {0x400007}));
    EXPECT_EQ(activeWindow, 0x400007u);
    EXPECT_TRUE(events.filter(QStringLiteral("complete.restore_focus")).first().endsWith(QStringLiteral(" restored=true")));

    activationRequests.clear(), events.clear();
    // The hook still moves the focus during this capture, so the empty list shows that the restore
    // was left out, not that it found nothing to do.
    controller().startFullScreenCapture(std::nullopt);
    finishFlows(2);
    EXPECT_TRUE(activationRequests.isEmpty());
    EXPECT_TRUE(events.contains(QStringLiteral("complete.restore_focus duration_ms=0 skipped=true")));
}

// An overlay closed with nothing captured gives the focus back too: our windows, shown again behind it, may have
// been given it meanwhile.
TEST_F(CaptureFlowControllerTest, ACancelledOverlayGivesTheFocusBack)
{
    // The three ways to open an overlay are started through one list, so each gets the same check
    // after a cancel.
    const std::function<void()> overlays[] = {
        [this] { controller().startCapture(CaptureMode::area); },
        [this] { controller().startCapture(CaptureMode::window); },
        [this] { controller().startAllInOneCapture(); },
    };
    int flows = 0;
    for (const std::function<void()>& start : overlays) {
        SCOPED_TRACE(flows);
        // Set again each round, together with the cancel and the hook, so no round depends on what
        // the one before left behind.
        activeWindow = 0x400007;
        activationRequests.clear();
        provider.cancel = true;
        provider.duringCapture = [this] { activeWindow = 0x600001; };
        start();
        finishFlows(++flows);
        // The focus may come back after the flow has ended, so it is waited for apart from the
        // flow.
        ASSERT_TRUE(spinUntil([&] { return activeWindow == 0x400007u; }));
        EXPECT_EQ(activationRequests, (QList<quint64> {0x400007}));
    }
}

TEST_F(CaptureFlowControllerTest, AFocusRestoreThatNeverTakesGivesUpAfterEightAttempts)
{
    activeWindow = 0x400007;
    windowManagerObeys = false;
    provider.duringCapture = [this] { activeWindow = 0x600001; };
    controller().startCapture(CaptureMode::window);
    finishFlows();
    // The attempts go on after the flow is finished, and the event is written when they are over,
    // so its arrival marks the end of the counting.
    ASSERT_TRUE(spinUntil([&] { return !events.filter(QStringLiteral("complete.restore_focus")).isEmpty(); }));
    EXPECT_EQ(activationRequests.size(), 8);
    // One wait follows each request, the last one included, before the restore is reported as
    // failed.
    EXPECT_EQ(focusWaits, 8);
    EXPECT_TRUE(events.filter(QStringLiteral("complete.restore_focus")).first().endsWith(QStringLiteral(" restored=false")));
}

TEST_F(CaptureFlowControllerTest, AFocusRestoreThatOutlivesTheControllerAsksTheDesktopNothingMore)
{
    activeWindow = 0x400007;
    windowManagerObeys = false;  // every try fails, so the tries go on after the flow
    provider.duringCapture = [this] { activeWindow = 0x600001; };
    // Runs in every wait, but the first run does the work; resetting an empty pointer later does
    // nothing.
    duringFocusWait = [this] { destroyController(); };
    controller().startCapture(CaptureMode::window);
    ASSERT_TRUE(spinUntil([&] { return !events.filter(QStringLiteral("complete.restore_focus")).isEmpty(); }));
    // The first attempt asks for the window and its wait destroys the controller. Attempts two to
    // eight then ask the desktop nothing and still wait, which gives eight waits for one request.
    // The final event arrives because the diagnostics callback belongs to the test and not to the
    // controller.
    EXPECT_EQ(focusWaits, 8);
    EXPECT_EQ(activationRequests, (QList<quint64> {0x400007})) << "only the try made while the controller lived";
}

TEST_F(CaptureFlowControllerTest, TheEditorTakesTheFocusInsteadOfTheFormerWindow)
{
    activeWindow = 0x400007;
    provider.duringCapture = [this] { activeWindow = 0x600001; };
    preferences.setOpenAnnotationEditorAfterCapture(true);
    controller().startCapture(CaptureMode::area);
    finishFlows();
    // Asking for the former window here would pull the focus away from the editor that has just
    // opened.
    EXPECT_TRUE(activationRequests.isEmpty());
    ASSERT_EQ(editorImages.size(), 1);

    // The edited image is admitted again with the capture's session and gets its thumbnail.
    const QImage edited = solidImage(40, 30, Qt::red);
    editorCompletion(edited);
    ASSERT_TRUE(spinUntil([&] { return stored.size() == 2; }));
    EXPECT_EQ(stored.last(), edited);
    // The same identifier ties the edited image to the capture it came from, instead of making it
    // a new one.
    EXPECT_EQ(storedSessions.last()->id, storedSessions.first()->id);
    ASSERT_TRUE(spinUntil([&] { return thumbnails.shown.size() == 1; }));
    EXPECT_EQ(thumbnails.shown.first(), edited);
}

TEST_F(CaptureFlowControllerTest, EachFlowRemembersWhatItCaptured)
{
    // The area comes from the tool's own report, as the controller did not see the selection being
    // made.
    const StoredCaptureSelection toolArea = StoredCaptureSelection::Area {10, 20, 300, 200, leftID};
    provider.toolSelection = toolArea;
    controller().startCapture(CaptureMode::area);
    finishFlows(1);
    EXPECT_EQ(preferences.lastCaptureSelection(), toolArea);

    provider.toolSelection.reset();  // the tool's area could not be recovered
    controller().startCapture(CaptureMode::area);
    finishFlows(2);
    // The older area is cleared and not kept, or a replay would capture a place that has nothing
    // to do with the last capture.
    EXPECT_FALSE(preferences.lastCaptureSelection().has_value());

    // Full screen under the pointer: decided before capturing; a pointer that moves meanwhile changes nothing.
    provider.duringCapture = [this] { pointerDisplay = leftID; };
    controller().startCapture(CaptureMode::fullscreen);
    finishFlows(3);
    // The hook moved the pointer to the left screen during the capture, so a later look at it
    // would have given the left display here and in the remembered selection.
    EXPECT_EQ(provider.fullScreenDisplays.last(), rightID);
    EXPECT_EQ(preferences.lastCaptureSelection(), StoredCaptureSelection(StoredCaptureSelection::Fullscreen {rightID}));
    provider.duringCapture = nullptr;

    controller().startCapture(CaptureMode::window);
    finishFlows(4);
    // A window capture has no area to repeat, so it leaves the full screen remembered before it
    // untouched.
    EXPECT_EQ(preferences.lastCaptureSelection(), StoredCaptureSelection(StoredCaptureSelection::Fullscreen {rightID}));

    const CaptureSelection selection {left, QRectF(100, 100, 400, 300)};
    controller().captureSelection(selection);
    finishFlows(5);
    EXPECT_EQ(preferences.lastCaptureSelection(), StoredCaptureSelection::areaOf(selection));

    preferences.setRememberLastCaptureSelection(false);
    controller().startFullScreenCapture(leftID);
    finishFlows(6);
    // With remembering off, the new full screen is not noted and the area from the step before is
    // no longer reported either.
    EXPECT_FALSE(preferences.lastCaptureSelection().has_value());
}

TEST_F(CaptureFlowControllerTest, AllInOneModeSwitchesReleaseTheGateBeforeTheNewRequest)
{
    const CaptureSelection selection {right, QRectF(2000, 100, 300, 200)};
    preferences.setFreezeScreenDuringCapture(false);
    // The overlay returns the chosen area but no image, since the button asks for another kind of
    // capture. The request names the display the area lies on, here the right one.
    provider.overlayResult = CaptureSelectionCaptureResult {std::nullopt, selection, CaptureSelectionAction::fullScreen};
    controller().startAllInOneCapture();
    finishFlows(1);
    ASSERT_EQ(modeSwitches.size(), 1);
    EXPECT_EQ(modeSwitches.first(), AllInOneModeSwitch::Request(AllInOneModeSwitch::FullScreen {rightID}));
    // The flow that opened the overlay must have ended by now, because the new request has to pass
    // the same gate.
    EXPECT_FALSE(capturingAtModeSwitch);
    EXPECT_EQ(provider.freezes, (QList<bool> {false}));
    // The area is remembered before the switch.
    EXPECT_EQ(preferences.lastCaptureSelection(), StoredCaptureSelection::areaOf(selection));
    // The switch hands a request to the owner; FakeOwner only notes it, so nothing is captured.
    EXPECT_TRUE(stored.isEmpty());
}

TEST_F(CaptureFlowControllerTest, AllInOneActionsRouteTheirImage)
{
    const CaptureSelection selection {left, QRectF(100, 100, 400, 300)};
    const QImage cut = solidImage(400, 300, Qt::yellow);

    // With copy the overlay has cut the image already, so that very image must reach the clipboard
    // without another capture.
    provider.overlayResult = CaptureSelectionCaptureResult {cut, selection, CaptureSelectionAction::copy};
    controller().startAllInOneCapture();
    finishFlows(1);
    EXPECT_EQ(copied, (QList<QImage> {cut}));
    EXPECT_EQ(sound->played, 1);
    EXPECT_TRUE(thumbnails.shown.isEmpty());

    provider.overlayResult = CaptureSelectionCaptureResult {cut, selection, CaptureSelectionAction::ocr};
    controller().startAllInOneCapture();
    finishFlows(2);
    ASSERT_EQ(recognised.size(), 1);
    EXPECT_FALSE(recognised.first().second) << "text from the toolbar keeps its line breaks";

    // Timer: the setting's seconds, then a live capture of the selection with the settings route.
    preferences.setSelfTimerDurationSeconds(3);
    // The timer button comes without an image: the screen has to be captured after the countdown,
    // not as it was when the overlay closed.
    provider.overlayResult = CaptureSelectionCaptureResult {std::nullopt, selection, CaptureSelectionAction::timer};
    controller().startAllInOneCapture();
    finishFlows(3);
    EXPECT_EQ(countdowns, (QList<int> {3}));
    EXPECT_EQ(provider.selections, (QList<CaptureSelection> {selection}));
    // The copy and the text recognition before it showed no thumbnail, so this single one comes
    // from the timed capture.
    EXPECT_EQ(thumbnails.shown.size(), 1);

    // Scrolling: the selection goes to the scrolling capture; its session is the all-in-one area session.
    provider.overlayResult = CaptureSelectionCaptureResult {std::nullopt, selection, CaptureSelectionAction::scrolling};
    controller().startAllInOneCapture();
    finishFlows(4);
    ASSERT_EQ(provider.scrollingSelections.size(), 1);
    EXPECT_EQ(provider.scrollingSelections.first(), selection);
    EXPECT_EQ(storedSessions.last()->mode, CaptureMode::area);

    provider.cancel = true;
    // Earlier flows have stored images, so the cancel is measured against the count just before
    // it.
    const int storedBefore = int(stored.size());
    controller().startAllInOneCapture();
    finishFlows(5);
    EXPECT_EQ(stored.size(), storedBefore);
}

TEST_F(CaptureFlowControllerTest, SelfTimerCountsAtLeastOneSecondAndACancelDeliversNothing)
{
    const CaptureSelection selection {left, QRectF(100, 100, 400, 300)};
    controller().startSelfTimerCapture(selection, 0);
    finishFlows(1);
    controller().startSelfTimerCapture(selection, -4);
    finishFlows(2);
    controller().startSelfTimerCapture(selection);
    finishFlows(3);
    // 0 and -4 are raised to one second; without a number the duration comes from the preferences,
    // five seconds here as the test leaves them alone.
    EXPECT_EQ(countdowns, (QList<int> {1, 1, 5}));
    EXPECT_EQ(stored.size(), 3);
    EXPECT_EQ(preferences.lastCaptureSelection(), StoredCaptureSelection::areaOf(selection));

    countdownCompletes = false;
    // The earlier captures remembered this same area, so it is cleared first; otherwise a
    // cancelled timer that wrote it again would go unnoticed.
    preferences.setLastCaptureSelection(std::nullopt);
    controller().startSelfTimerCapture(selection, 2);
    finishFlows(4);
    EXPECT_EQ(stored.size(), 3);
    EXPECT_FALSE(controller().isCapturing());
    EXPECT_FALSE(preferences.lastCaptureSelection().has_value());
}

TEST_F(CaptureFlowControllerTest, ScrollingFlowUsesTheSettingsRouteAndTheAutoScrollSetting)
{
    preferences.setAutoScrollDuringScrollingCapture(false);
    controller().startScrollingCapture();
    finishFlows(1);
    // An explicit value wins over the setting, which is off. The first call gave none and so used
    // the setting, hence {false, true}.
    controller().startScrollingCapture(CaptureSelection {left, QRectF(0, 0, 500, 500)}, true);
    finishFlows(2);
    EXPECT_EQ(provider.autoScrolls, (QList<bool> {false, true}));
    EXPECT_EQ(provider.scrollingSelections.first(), std::nullopt);
    EXPECT_EQ(thumbnails.shown.size(), 2);
    EXPECT_EQ(storedSessions.first()->mode, CaptureMode::scrolling);
    // Not even the area given in the second call is remembered: a scrolling capture does not
    // become the previous area.
    EXPECT_FALSE(preferences.lastCaptureSelection().has_value());
}

// A desktop may stream its screen and yet offer no still pictures (no Screenshot portal): a scrolling capture only
// streams its area, given beforehand (the link) or chosen (the link without an area, the tray's row or the shortcut;
// where no still picture is to be had, on a dark overlay), so the stream's permission admits it, and only that.
TEST_F(CaptureFlowControllerTest, AScrollingCaptureNeedsOnlyTheScreenStream)
{
    enum class Start { givenArea, linkChoosingArea, trayOrShortcut };
    const struct
    {
        const char* what;
        bool stills;
        bool stream;
        Start start;
        bool admitted;
    } cases[] = {
        {"streams but no stills, area given", false, true, Start::givenArea, true},
        {"streams but no stills, area to choose", false, true, Start::linkChoosingArea, true},
        {"streams but no stills, tray row", false, true, Start::trayOrShortcut, true},
        {"stills but no stream, area given", true, false, Start::givenArea, false},
        {"stills but no stream, area to choose", true, false, Start::linkChoosingArea, false},
        {"stills but no stream, tray row", true, false, Start::trayOrShortcut, false},
        {"both, area to choose", true, true, Start::linkChoosingArea, true},
        {"both, tray row", true, true, Start::trayOrShortcut, true},
    };
    for (const auto& c : cases) {
        FakeCaptureProvider scrolling;
        // An admitted capture is cancelled by the provider after it has noted the request, so each
        // row needs no image and ends quickly.
        scrolling.cancel = true;
        RecordingAlerts quiet;
        permission = c.stills;
        streamPermission = c.stream;
        CaptureFlowController::Parts parts;
        parts.captureProvider = &scrolling;
        parts.preferences = &preferences;
        parts.desktop = &desktop;
        parts.alerts = &quiet;
        CaptureFlowController flow(parts);
        // The tray row and the shortcut come in through the general entry point, so both ways into
        // a scrolling capture have to ask for the same permission.
        if (c.start == Start::trayOrShortcut)
            flow.startCapture(CaptureMode::scrolling);
        else
            flow.startScrollingCapture(c.start == Start::givenArea
                                           ? std::optional(CaptureSelection {left, QRectF(0, 0, 500, 500)})
                                           : std::nullopt,
                                       false);
        EXPECT_EQ(scrolling.scrollingSelections.size(), c.admitted ? 1 : 0) << c.what;
        // The controller and its fakes belong to this round of the loop, so the flow has to be
        // over before they go out of scope.
        ASSERT_TRUE(spinUntil([&] { return !flow.isCapturing(); })) << c.what;
    }
}

TEST_F(CaptureFlowControllerTest, PreviousAreaReplaysWhatAnotherProcessStoredOrWarns)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("defaults.json"));
    std::unique_ptr<UserDefaults> shared = UserDefaults::atFile(file);
    // The fixture's preferences live in memory and cannot be shared, so this test builds its own
    // controller over a file.
    AppPreferences appPreferences(*shared, noLoginItem());
    CaptureFlowController::Parts parts;
    parts.captureProvider = &provider;
    parts.preferences = &appPreferences;
    parts.desktop = &desktop;
    parts.history = &history;
    parts.alerts = &alerts;
    int flows = 0;
    CaptureFlowController flow(parts);
    QObject::connect(&flow, &CaptureFlowController::flowFinished, [&] { ++flows; });

    flow.replayLastCapture();
    // A replay that ends in a warning still counts as a finished flow.
    ASSERT_TRUE(spinUntil([&] { return flows == 1; }));
    EXPECT_EQ(alerts.warnings, QStringList {QStringLiteral(
        "No Previous Capture: Capture an area or full screen before using Capture Previous Area.")});

    // The command line stores a region in the same file while the application runs.
    {
        // A second object on the same path plays the other process. The running one has to look
        // into the file again at the replay, as what it loaded earlier holds no selection.
        std::unique_ptr<UserDefaults> commandLine = UserDefaults::atFile(file);
        AppPreferences cliPreferences(*commandLine, noLoginItem());
        cliPreferences.setLastCaptureSelection(StoredCaptureSelection::Area {1000, 50, 200, 100, rightID});
    }
    flow.replayLastCapture();
    ASSERT_TRUE(spinUntil([&] { return flows == 2; }));
    ASSERT_EQ(provider.selections.size(), 1);
    EXPECT_EQ(provider.selections.first().screen.displayID, rightID);
    // A stored area is relative to its display: x = 1000 on the right screen, which starts at
    // 1920, becomes 2920 in the desktop.
    EXPECT_EQ(provider.selections.first().frame, QRectF(1920 + 1000, 50, 200, 100));
    EXPECT_EQ(storedSessions.last()->mode, CaptureMode::area);
    EXPECT_EQ(alerts.warnings.size(), 1);

    // A remembered full screen replays that display.
    appPreferences.setLastCaptureSelection(StoredCaptureSelection::Fullscreen {leftID});
    flow.replayLastCapture();
    ASSERT_TRUE(spinUntil([&] { return flows == 3; }));
    EXPECT_EQ(provider.fullScreenDisplays, (QList<std::optional<quint32>> {leftID}));

    // Remembering off: what is stored is ignored.
    appPreferences.setRememberLastCaptureSelection(false);
    flow.replayLastCapture();
    ASSERT_TRUE(spinUntil([&] { return flows == 4; }));
    // The full screen from the step before is still there to be found, yet the answer is the same
    // warning as when nothing was stored.
    EXPECT_EQ(alerts.warnings.size(), 2);
}

TEST_F(CaptureFlowControllerTest, ThumbnailButtonsCopySaveRecogniseAndAnnotateTheirImage)
{
    controller().startCapture(CaptureMode::area);
    finishFlows();
    ASSERT_EQ(thumbnails.actions.size(), 1);
    const std::shared_ptr<ThumbnailActions> buttons = thumbnails.actions.first();
    ASSERT_TRUE(buttons);
    // The thumbnail hands each button the full image it read back.
    const QImage full = thumbnails.shown.first();
    buttons->copy(full);
    ASSERT_TRUE(spinUntil([&] { return !copied.isEmpty(); }));
    EXPECT_EQ(copied.size(), 1);
    buttons->save(full);
    ASSERT_TRUE(spinUntil([&] { return !saved.isEmpty(); }));
    EXPECT_EQ(saved, (QList<ImageFormat> {ImageFormat::png()}));
    buttons->recognizeText(full);
    EXPECT_EQ(recognised.size(), 1);
    // Like the overlay's toolbar, the thumbnail's button keeps the line breaks of the text.
    EXPECT_FALSE(recognised.first().second);
    buttons->annotate(full);
    EXPECT_EQ(editorImages.size(), 1);
}

// Thumbnails and an open editor outlive the flow at quit: their annotation then reaches nothing of it.
TEST_F(CaptureFlowControllerTest, AnnotationsOutlivingTheControllerStoreAndOpenNothing)
{
    controller().startCapture(CaptureMode::area);
    finishFlows();
    ASSERT_EQ(thumbnails.actions.size(), 1);
    // Holding the actions here keeps them alive past the controller, as a thumbnail still on
    // screen would.
    const std::shared_ptr<ThumbnailActions> buttons = thumbnails.actions.first();
    buttons->annotate(solidImage(8, 8));
    ASSERT_EQ(editorImages.size(), 1);
    ASSERT_TRUE(editorCompletion);
    const qsizetype storedBefore = stored.size();

    endApplication();
    // Both calls come through objects that outlived the controller: the editor's completion and
    // the thumbnail's buttons. Each must notice that the flow is gone and do nothing, rather than
    // reach into a destroyed object.
    editorCompletion(solidImage(8, 8, Qt::red));
    buttons->annotate(solidImage(8, 8));
    ASSERT_TRUE(queuedWorkRan());
    EXPECT_EQ(stored.size(), storedBefore);
    EXPECT_EQ(editorImages.size(), 1);
    EXPECT_EQ(thumbnails.shown.size(), 1);
}
