// The save panel: where it opens, what it proposes, and what an accepted or cancelled panel leads to.

#include "Storage/ExportManager.h"
#include "UI/SavePanelPresenter.h"
#include "Utilities/L10n.h"
#include "support/RecordingAlerts.h"
#include "Utilities/WaitForTask.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Sends the Pictures folder to a temporary directory, so the tests can list exactly what a panel
// left behind. A test queues its answer with answerPanel first and then starts the save that opens
// the panel.
class SavePanelPresenterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        L10n::overridePreferredLanguagesForTesting({QStringLiteral("en-US")});
        QFile dirs(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/user-dirs.dirs"));
        // Opening for writing truncates, so this entry is all the file holds. The path goes in
        // quotes, as the user-dirs format asks.
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write(QStringLiteral("XDG_PICTURES_DIR=\"%1\"\n").arg(pictures.path()).toUtf8());
    }
    // The entry names a directory that goes away with this fixture, so it must not outlast the
    // test.
    void TearDown() override { QFile::remove(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/user-dirs.dirs")); }

    // Answers the panel once it is open: accepts `name` in its folder, or cancels with an empty name.
    void answerPanel(const QString& name)
    {
        // The zero timer fires once the event loop runs again, after the save call has opened its
        // panel. `name` is captured by value because answerPanel has returned by then.
        QTimer::singleShot(0, [name] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QFileDialog*>(widget);
                if (!dialog || dialog->objectName() != QStringLiteral("savePanel"))
                    continue;
                if (name.isEmpty()) {
                    dialog->reject();
                } else {
                    dialog->selectFile(QDir(dialog->directory()).filePath(name));
                    // accept() is protected in QFileDialog but public in QDialog. It is virtual,
                    // so the file dialog's own handling still runs.
                    static_cast<QDialog*>(dialog)->accept();
                }
            }
        });
    }

    QTemporaryDir pictures;
    QThreadPool pool;
    RecordingAlerts alerts;
};

}  // namespace

TEST_F(SavePanelPresenterTest, OpensInPicturesProposingAFreeScreenshotName)
{
    std::unique_ptr<QFileDialog> dialog(SavePanelPresenter::makeDialog(ImageFormat::jpeg(0.9)));
    // Canonical paths on both sides keep a symlinked temporary directory from failing the
    // comparison.
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(pictures.path()).canonicalPath());
    EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("jpg"));
    ASSERT_EQ(dialog->selectedFiles().size(), 1);
    EXPECT_TRUE(dialog->selectedFiles().first().endsWith(QStringLiteral(".jpg")));

    // Empty files are enough, since only the names matter: with "Shot.png" and "Shot (2).png"
    // taken, the next free one is "Shot (3).png".
    QFile(QDir(pictures.path()).filePath(QStringLiteral("Shot.png"))).open(QIODevice::WriteOnly);
    QFile(QDir(pictures.path()).filePath(QStringLiteral("Shot (2).png"))).open(QIODevice::WriteOnly);
    EXPECT_EQ(SavePanelPresenter::proposedName(QStringLiteral("Shot.png"), pictures.path()), QStringLiteral("Shot (3).png"));
    EXPECT_EQ(SavePanelPresenter::proposedName(QStringLiteral("Other.png"), pictures.path()), QStringLiteral("Other.png"));
}

TEST_F(SavePanelPresenterTest, AcceptedPanelWritesTheImageAndCancelWritesNothing)
{
    QImage image(24, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::darkGreen);
    answerPanel(QStringLiteral("chosen.png"));
    const std::optional<QString> written =
        waitForTask(SavePanelPresenter::saveImage(image, ImageFormat::png(), BackgroundImageWriter(pool), alerts));
    ASSERT_TRUE(written.has_value());
    // Loading the file back shows that the returned path holds a readable image of the full size.
    EXPECT_EQ(QImage(*written).size(), QSize(24, 16));

    answerPanel(QString());
    EXPECT_FALSE(waitForTask(SavePanelPresenter::saveImage(image, ImageFormat::png(), BackgroundImageWriter(pool), alerts)));
    EXPECT_TRUE(alerts.warnings.isEmpty());
    // Listed after both runs: the accepted panel added one file and the cancelled one none.
    EXPECT_EQ(QDir(pictures.path()).entryList(QDir::Files), QStringList {QStringLiteral("chosen.png")});
}
