// The small parts of a completion: the focus restorer's attempts, and the captured image actions.

#include "CaptureFlow/CapturedImageActions.h"
#include "CaptureFlow/InteractiveCapturePresentationRestorer.h"
#include "Storage/ExportError.h"
#include "Storage/ExportManager.h"
#include "Utilities/L10n.h"
#include "support/CaptureFlowFakes.h"
#include "Utilities/WaitForTask.h"

#include <QCoroTimer>
#include <QDir>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTest>

#include <gtest/gtest.h>

TEST(InteractiveCapturePresentationRestorerTest, AttemptsActivationsAndPauses)
{
    struct Case
    {
        const char* name;
        int activeAfterActivations;  // -1: never
        int maxAttempts;
        bool restored;
        int activations;
        int pauses;
    };
    const Case cases[] = {
        {"already active", 0, 8, true, 0, 0},
        {"active after the third", 3, 8, true, 3, 2},
        {"never active", -1, 8, false, 8, 7},
        {"one attempt", -1, 1, false, 1, 0},
        {"below one counts as one", -1, 0, false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int activations = 0;
        int pauses = 0;
        InteractiveCapturePresentationRestorer restorer;
        restorer.activateApp = [&] { ++activations; };
        restorer.isAppActive = [&] { return c.activeAfterActivations >= 0 && activations >= c.activeAfterActivations; };
        restorer.sleep = [&](quint64 nanoseconds) -> QCoro::Task<> {
            EXPECT_EQ(nanoseconds, 75'000'000u);
            ++pauses;
            co_return;
        };
        restorer.maxActivationAttempts = c.maxAttempts;
        EXPECT_EQ(waitForTask(restorer.restoreAppFocus(std::nullopt)), c.restored);
        EXPECT_EQ(activations, c.activations);
        EXPECT_EQ(pauses, c.pauses);
    }
}

class CapturedImageActionsTest : public ::testing::Test
{
protected:
    void SetUp() override { L10n::overridePreferredLanguagesForTesting({QStringLiteral("en-US")}); }

    CapturedImageActions::Services services()
    {
        CapturedImageActions::Services made;
        made.copyToClipboard = [this](QImage image) -> QCoro::Task<> {
            copied.append(image);
            co_return;
        };
        made.saveToDefaultLocation = [this](QImage, ImageFormat format) -> QCoro::Task<> {
            saved.append(format);
            if (saveFails)
                throw ExportError::desktopNotFound();
            co_return;
        };
        made.presentSaveFailure = [this](const QString& message) { failures.append(message); };
        made.extractText = [this](const QImage& image) { recognised.append(image); };
        return made;
    }

    QList<QImage> copied;
    QList<ImageFormat> saved;
    QStringList failures;
    QList<QImage> recognised;
    bool saveFails = false;
};

TEST_F(CapturedImageActionsTest, SaveResolvesAPreferredFormatWhenPressed)
{
    ImageFormat current = ImageFormat::png();
    const ThumbnailActions actions = CapturedImageActions::thumbnailActions(
        std::function<ImageFormat()>([&] { return current; }), {}, services());
    current = ImageFormat::jpeg(0.9);  // the setting changed after the capture
    const QImage image = solidImage(8, 8);
    actions.onSave(image);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !saved.isEmpty(); }, 15000));
    EXPECT_EQ(saved, (QList<ImageFormat> {ImageFormat::jpeg(0.9)}));
    actions.onCopy(image);
    actions.onOCR(image);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !copied.isEmpty() && !recognised.isEmpty(); }, 15000));
    EXPECT_EQ(copied.size(), 1);
    EXPECT_EQ(recognised.size(), 1);
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(CapturedImageActionsTest, AFailedSaveIsShownOnceWithTheErrorsText)
{
    saveFails = true;
    CapturedImageActions::save(solidImage(8, 8), ImageFormat::png(), services());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !failures.isEmpty(); }, 15000));
    EXPECT_EQ(failures, QStringList {QStringLiteral("Cannot locate Desktop directory")});
}

TEST_F(CapturedImageActionsTest, AMergingRouteStoresEachEditedImageThenShowsItsThumbnail)
{
    std::function<void(const QImage&)> editorCompletion;
    QStringList steps;
    const CaptureSession session = CaptureSession::begin(CaptureMode::area);
    const auto route = CapturedImageActions::AnnotationRoute::mergingIntoCaptureHistory(
        session, [&](const QImage&, std::function<void(const QImage&)> completion) { editorCompletion = completion; },
        [&](const QImage&, const std::optional<CaptureSession>& stored) {
            steps.append(QStringLiteral("store ") + stored->id);
            return CapturePersistenceTicket::resolved(std::nullopt);
        },
        [&](const QImage&, std::shared_ptr<CapturePersistenceTicket> ticket) {
            steps.append(ticket ? QStringLiteral("thumbnail") : QStringLiteral("thumbnail without ticket"));
        });
    route.annotate(solidImage(8, 8));
    ASSERT_TRUE(editorCompletion);
    editorCompletion(solidImage(8, 8, Qt::red));
    editorCompletion(solidImage(8, 8, Qt::blue));
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps.size() >= 4; }, 15000)) << steps.join(", ").toStdString();
    EXPECT_EQ(steps, (QStringList {"store " + session.id, "thumbnail", "store " + session.id, "thumbnail"}));
}

TEST_F(CapturedImageActionsTest, SavingToTheDesktopMakesTheFolderAndNumbersATakenName)
{
    QTemporaryDir home;
    const QString desktop = home.filePath(QStringLiteral("My Desktop"));
    QFile dirs(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/user-dirs.dirs"));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write(QStringLiteral("XDG_DESKTOP_DIR=\"%1\"\n").arg(desktop).toUtf8());
    dirs.close();

    // The default names of this second and the next few are taken already.
    const QImage image = solidImage(16, 9);
    QDir().mkpath(desktop);
    const QDateTime now = QDateTime::currentDateTime();
    QStringList taken;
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
    ASSERT_EQ(written.size(), 1);
    EXPECT_TRUE(written.first().endsWith(QStringLiteral(" (2).png"))) << written.first().toStdString();
    EXPECT_TRUE(taken.contains(written.first().chopped(8) + QStringLiteral(".png")));
    EXPECT_EQ(QImage(QDir(desktop).filePath(written.first())).size(), QSize(16, 9));
    dirs.remove();
}
