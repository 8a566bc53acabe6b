// The recording's "Save As": what the panel proposes, a copy to where the user chose, and what cancelling, the
// recording itself as the target and a failed copy lead to.

#include "UI/Recording/RecordingSavePanel.h"
#include "Utilities/L10n.h"
#include "Utilities/WaitForTask.h"
#include "support/RecordingAlerts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class RecordingSavePanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        L10n::overridePreferredLanguagesForTesting({QStringLiteral("en-US")});
        QFile file(recording());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("a recorded movie");
    }

    QString recording() const { return desktop.filePath(QStringLiteral("Recording 2025-03-04 at 09.05.07.mov")); }

    // Answers the panel once it is open: accepts `path`, or cancels when it is empty.
    void answerPanel(const QString& path)
    {
        QTimer::singleShot(0, [path] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QFileDialog*>(widget);
                if (!dialog || dialog->objectName() != QStringLiteral("recordingSavePanel"))
                    continue;
                if (path.isEmpty()) {
                    dialog->reject();
                } else {
                    // A file that exists is replaced only after the panel asked: answer that with Yes.
                    QTimer::singleShot(0, [] {
                        for (QWidget* other : QApplication::topLevelWidgets()) {
                            if (auto* question = qobject_cast<QMessageBox*>(other); question && question->isVisible())
                                question->button(QMessageBox::Yes)->click();
                        }
                    });
                    dialog->selectFile(path);
                    static_cast<QDialog*>(dialog)->accept();
                }
            }
        });
    }

    QTemporaryDir desktop;
    QTemporaryDir elsewhere;
    QThreadPool pool;
    ::RecordingAlerts alerts;  // the shared one: another test file of this program has its own of that name
};

}  // namespace

TEST_F(RecordingSavePanelTest, ProposesTheRecordingsNameForMovies)
{
    std::unique_ptr<QFileDialog> dialog(RecordingSavePanel::makeDialog(recording()));
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(desktop.path()).canonicalPath());
    EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("mov"));
    EXPECT_EQ(dialog->nameFilters(), QStringList {QStringLiteral("QuickTime (*.mov)")});
    ASSERT_EQ(dialog->selectedFiles().size(), 1);
    EXPECT_EQ(QFileInfo(dialog->selectedFiles().first()).fileName(), QStringLiteral("Recording 2025-03-04 at 09.05.07.mov"));
}

TEST_F(RecordingSavePanelTest, CopiesWhereChosenAndCancelDoesNothing)
{
    const QString copy = elsewhere.filePath(QStringLiteral("kept.mov"));
    answerPanel(copy);
    EXPECT_EQ(waitForTask(RecordingSavePanel::saveAsCopy(recording(), pool, alerts)), copy);
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "a recorded movie");

    // The recording itself: nothing is copied and its own path comes back.
    answerPanel(recording());
    EXPECT_EQ(waitForTask(RecordingSavePanel::saveAsCopy(recording(), pool, alerts)), recording());

    answerPanel(QString());
    EXPECT_FALSE(waitForTask(RecordingSavePanel::saveAsCopy(recording(), pool, alerts)));
    EXPECT_TRUE(alerts.warnings.isEmpty());
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files), QStringList {QStringLiteral("kept.mov")});
}

TEST_F(RecordingSavePanelTest, AFailedCopyIsShownAsSaveFailed)
{
    const QString gone = desktop.filePath(QStringLiteral("missing.mov"));
    answerPanel(elsewhere.filePath(QStringLiteral("copy.mov")));
    EXPECT_FALSE(waitForTask(RecordingSavePanel::saveAsCopy(gone, pool, alerts)));
    ASSERT_EQ(alerts.warnings.size(), 1);
    EXPECT_TRUE(alerts.warnings.first().startsWith(QStringLiteral("Save failed: "))) << alerts.warnings.first().toStdString();
    EXPECT_TRUE(alerts.warnings.first().contains(QStringLiteral("No such file"))) << alerts.warnings.first().toStdString();
    EXPECT_TRUE(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}
