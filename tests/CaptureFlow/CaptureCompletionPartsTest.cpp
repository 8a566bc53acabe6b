// The small parts of a completion: the focus restorer's attempts, and the captured image actions.

#include "App/AppPreferences.h"
#include "CaptureFlow/CaptureHistoryAnnotationRoute.h"
#include "CaptureFlow/CapturedImageActions.h"
#include "CaptureFlow/CapturedImageThumbnailActions.h"
#include "CaptureFlow/InteractiveCapturePresentationRestorer.h"
#include "Storage/ExportError.h"
#include "Storage/ExportManager.h"
#include "Platform/UserDefaults.h"
#include "Utilities/L10n.h"
#include "support/InertLoginItem.h"
#include "support/RecordingAlerts.h"
#include "support/CaptureFlowFakes.h"
#include "Utilities/WaitForTask.h"

#include <QCoroTimer>
#include <QDir>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTest>

#include <gtest/gtest.h>

TEST(InteractiveCapturePresentationRestorerTest, AsksAgainAfterEachUnansweredWaitForTheFocusToMove)
{
    // A window that has the focus back after a given number of activations (-1: never), counting them and the
    // waits for the desktop's notice after them.
    struct CountingFocus final : FocusReturning
    {
        explicit CountingFocus(int activeAfter) : activeAfterActivations(activeAfter) {}
        // A pure function of the counters: with 3 it answers false after 0, 1 and 2 activations
        // and true from the third on, so the number of activations shows exactly when the restorer
        // looked again.
        bool isFocusBack() const override { return activeAfterActivations >= 0 && activations >= activeAfterActivations; }
        void returnFocus() override { ++activations; }
        QCoro::Task<> focusChange(std::chrono::milliseconds bound) override
        {
            // Checked inside the fake, so a wait with another bound fails the test at whichever
            // attempt it happens.
            EXPECT_EQ(bound, std::chrono::milliseconds(75));
            ++waits;
            co_return;
        }
        int activeAfterActivations;
        int activations = 0;
        int waits = 0;
    };
    struct Case
    {
        const char* name;
        int activeAfterActivations;  // -1: never
        int maxAttempts;
        bool restored;
        int activations;
    };
    // The focus is looked at before the first activation, which is why a window that is already
    // active gets none. The limit has a floor of one: 0 still leads to one activation, and with -1
    // the attempts run until the limit stops them.
    const Case cases[] = {
        {"already active", 0, 8, true, 0},
        {"active after the third", 3, 8, true, 3},
        {"never active", -1, 8, false, 8},
        {"one attempt", -1, 1, false, 1},
        {"below one counts as one", -1, 0, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto focus = std::make_shared<CountingFocus>(c.activeAfterActivations);
        InteractiveCapturePresentationRestorer restorer;
        restorer.target = focus;
        restorer.maxActivationAttempts = c.maxAttempts;
        EXPECT_EQ(waitForTask(restorer.restoreAppFocus(std::nullopt)), c.restored);
        EXPECT_EQ(focus->activations, c.activations);
        // The waits equal the activations even when the restorer gives up: after the eighth
        // activation there is an eighth wait before the answer false.
        EXPECT_EQ(focus->waits, c.activations) << "each activation's answer is waited for";
    }
}

class CapturedImageActionsTest : public ::testing::Test
{
protected:
    // The warnings are compared as English text, so the language must not come from the machine
    // the test runs on.
    void SetUp() override { L10n::overridePreferredLanguagesForTesting({QStringLiteral("en-US")}); }

    // Writes down what it was given into the test's lists; a save fails while `saveFails` is set.
    struct NotingOutputs final : CapturedImageOutputs
    {
        explicit NotingOutputs(CapturedImageActionsTest& test) : t(test) {}
        void extractText(const QImage& image, bool) override { t.recognised.append(image); }
        QCoro::Task<> copyToClipboard(QImage image) override
        {
            t.copied.append(image);
            co_return;
        }
        QCoro::Task<> saveToDefaultLocation(QImage, ImageFormat format) override
        {
            // Noted before the failure is thrown, so `saved` lists the attempts here, failed ones
            // included.
            t.saved.append(format);
            if (t.saveFails)
                throw ExportError::desktopNotFound();
            co_return;
        }
        void pin(const QImage&, const QString&, bool) override {}
        CapturedImageActionsTest& t;
    };

    // Keeps the editor's completion for the test to call, and writes down what the route stored and showed.
    struct NotingFlow final : CaptureAnnotating
    {
        // Keeps a reference to the test's list, which therefore has to be declared before the flow
        // and outlive it.
        explicit NotingFlow(QStringList& noted) : steps(noted) {}
        void openAnnotationEditor(const QImage&, std::function<void(const QImage&)> completion) override
        {
            // Kept rather than called, so that a test can finish the edit when it likes, and more
            // than once.
            editorCompletion = std::move(completion);
        }
        std::shared_ptr<CapturePersistenceTicket> storeAnnotatedCapture(const QImage&,
                                                                        const std::optional<CaptureSession>& stored) override
        {
            // Reads the session without a check, so this fake serves only routes that pass one on.
            steps.append(QStringLiteral("store ") + stored->id);
            // The ticket is resolved from the start, so the thumbnail step has no storage work to
            // wait for.
            return CapturePersistenceTicket::resolved(std::nullopt);
        }
        void presentAnnotatedThumbnail(const QImage&, const std::optional<CaptureSession>&,
                                       std::shared_ptr<CapturePersistenceTicket> ticket) override
        {
            // A missing ticket gets a text of its own, so the comparison of the steps also proves
            // that the ticket from the store step was handed on.
            steps.append(ticket ? QStringLiteral("thumbnail") : QStringLiteral("thumbnail without ticket"));
        }
        QStringList& steps;
        std::function<void(const QImage&)> editorCompletion;
    };

    // Built while the lists below do not exist yet; that works because the constructor keeps the
    // reference and does not use it.
    std::shared_ptr<CapturedImageOutputs> outputs = std::make_shared<NotingOutputs>(*this);
    RecordingAlerts alerts;
    QList<QImage> copied;
    QList<ImageFormat> saved;
    QList<QImage> recognised;
    bool saveFails = false;
};

TEST_F(CapturedImageActionsTest, SaveResolvesAPreferredFormatWhenPressed)
{
    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    AppPreferences preferences {*defaults, std::make_shared<InertLoginItem>()};
    preferences.setDefaultImageFormat(ImageFormatPreference::png);
    // The actions get the preferences themselves, not a format, so the change to JPEG on the next
    // line is what the save must see. The null last argument means there is no annotation route.
    CapturedImageThumbnailActions actions(outputs, &alerts, QPointer<const AppPreferences>(&preferences), nullptr);
    preferences.setDefaultImageFormat(ImageFormatPreference::jpeg);  // the setting changed after the capture
    const QImage image = solidImage(8, 8);
    actions.save(image);
    // The save and the copy may finish from the event loop after the call returns, so the lists
    // are waited for before their contents are compared.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !saved.isEmpty(); }, 15000));
    EXPECT_EQ(saved, (QList<ImageFormat> {ImageFormat::jpeg(0.9)}));
    actions.copy(image);
    actions.recognizeText(image);
    actions.annotate(image);  // no route: nothing opens
    ASSERT_TRUE(QTest::qWaitFor([&] { return !copied.isEmpty() && !recognised.isEmpty(); }, 15000));
    EXPECT_EQ(copied.size(), 1);
    EXPECT_EQ(recognised.size(), 1);
    EXPECT_TRUE(alerts.warnings.isEmpty());
}

TEST_F(CapturedImageActionsTest, AFailedSaveIsShownOnceWithTheErrorsText)
{
    saveFails = true;
    CapturedImageActions::save(solidImage(8, 8), ImageFormat::png(), outputs, &alerts);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.warnings.isEmpty(); }, 15000));
    EXPECT_EQ(alerts.warnings, QStringList {QStringLiteral("Save failed: Cannot locate Desktop directory")});
}

TEST_F(CapturedImageActionsTest, AMergingRouteStoresEachEditedImageThenShowsItsThumbnail)
{
    QStringList steps;
    const auto flow = std::make_shared<NotingFlow>(steps);
    const CaptureSession session = CaptureSession::begin(CaptureMode::area);
    CaptureHistoryAnnotationRoute route(session, flow, true);
    route.annotate(solidImage(8, 8));
    ASSERT_TRUE(flow->editorCompletion);
    flow->editorCompletion(solidImage(8, 8, Qt::red));
    flow->editorCompletion(solidImage(8, 8, Qt::blue));
    // Two edits give four steps. The exact order matters: each image is stored before its own
    // thumbnail appears, and the first pair is complete before the second begins.
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps.size() >= 4; }, 15000)) << steps.join(", ").toStdString();
    EXPECT_EQ(steps, (QStringList {"store " + session.id, "thumbnail", "store " + session.id, "thumbnail"}));
}

TEST_F(CapturedImageActionsTest, SavingToTheDesktopMakesTheFolderAndNumbersATakenName)
{
    QTemporaryDir home;
    const QString desktop = home.filePath(QStringLiteral("My Desktop"));
    // The desktop folder is looked up in this file, so writing it sends the save to the temporary
    // folder. It is removed at the end, or later lookups would find a folder that is gone.
    QFile dirs(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/user-dirs.dirs"));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write(QStringLiteral("XDG_DESKTOP_DIR=\"%1\"\n").arg(desktop).toUtf8());
    dirs.close();

    // The default names of this second and the next few are taken already.
    const QImage image = solidImage(16, 9);
    QDir().mkpath(desktop);
    const QDateTime now = QDateTime::currentDateTime();
    QStringList taken;
    // The name holds the time of the save, which comes a little after `now`. Four seconds' names
    // are taken, so a save two seconds late still meets a taken one, the third.
    for (int second = 0; second < 4; ++second) {
        taken.append(ExportManager::generateFilename(ImageFormat::png(), now.addSecs(second)));
        QFile file(QDir(desktop).filePath(taken.last()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QThreadPool pool;
    waitForTask(CapturedImageActions::saveToDesktop(image, ImageFormat::png(), BackgroundImageWriter(pool)));
    QStringList written = QDir(desktop).entryList(QDir::Files);
    for (const QString& name : taken)
        written.removeOne(name);
    // If a taken file had been overwritten instead of a new name being chosen, nothing would be
    // left in the list here.
    ASSERT_EQ(written.size(), 1);
    EXPECT_TRUE(written.first().endsWith(QStringLiteral(" (2).png"))) << written.first().toStdString();
    // The suffix " (2).png" has eight characters; cutting it off and putting ".png" back must give
    // one of the taken names.
    EXPECT_TRUE(taken.contains(written.first().chopped(8) + QStringLiteral(".png")));
    // The taken files are empty, so a readable image of 16 x 9 proves that the picture went into
    // the new file.
    EXPECT_EQ(QImage(QDir(desktop).filePath(written.first())).size(), QSize(16, 9));
    dirs.remove();
}
