#include "UI/AlertPresenter.h"
#include "UI/Overlay/CaptureOverlayPresence.h"
#include "UI/Recording/RecordedAreaPresence.h"
#include "Platform/UserDefaults.h"
#include "Storage/BackgroundImageWriter.h"
#include "UI/VellumixApp.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSemaphore>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// Acts on the alert once it is really shown, the way a person would.
void whenAlertShows(const std::function<void(QMessageBox*)>& action)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!alert || !alert->isVisible() || !QTest::qWaitForWindowExposed(alert, 15000))
            return;
        timer->stop();
        timer->deleteLater();
        action(alert);
    });
    timer->start(20);
}

// The alert on screen once it is really shown, the way a person would see it; null when none shows.
QMessageBox* shownAlert()
{
    QMessageBox* shown = nullptr;
    const bool up = QTest::qWaitFor([&] {
        shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        return shown && shown->isVisible();
    }, 15000);
    return up && QTest::qWaitForWindowExposed(shown, 15000) ? shown : nullptr;
}

TEST(AlertPresenterX11Test, ButtonsAnswerInOrder)
{
    CaptureOverlayPresence overlays;
    RecordedAreaPresence recordedArea;
    AlertPresenter presenter(overlays, recordedArea);
    const QStringList buttons{"Save", "Don't Save", "Cancel"};
    for (int index = 0; index < 3; ++index) {
        QMessageBox* alert = AlertPresenter::makeAlert("Save changes before closing?", "Your annotations", buttons);
        whenAlertShows([index](QMessageBox* shown) {
            EXPECT_EQ(shown->text(), "Save changes before closing?");
            QTest::mouseClick(qobject_cast<QPushButton*>(shown->buttons().at(index)), Qt::LeftButton);
        });
        EXPECT_EQ(presenter.run(alert), 1000 + index);
    }
}

TEST(AlertPresenterX11Test, EscapeAnswersWithTheLastButton)
{
    CaptureOverlayPresence overlays;
    RecordedAreaPresence recordedArea;
    AlertPresenter presenter(overlays, recordedArea);
    QMessageBox* alert = AlertPresenter::makeAlert("Title", "Message", {"Open Settings", "Cancel"});
    whenAlertShows([](QMessageBox* shown) { QTest::keyClick(shown, Qt::Key_Escape); });
    EXPECT_EQ(presenter.run(alert), 1001);
}

// A warning runs no loop of its own: it returns with the warning up, and says when the person has closed it. A
// repeat while it is up shows nothing more and closes with it; what waits for no modal alert runs after that.
TEST(AlertPresenterX11Test, AWarningReturnsAtOnceAndTellsWhenItIsClosed)
{
    CaptureOverlayPresence overlays;
    RecordedAreaPresence recordedArea;
    AlertPresenter presenter(overlays, recordedArea);
    QStringList heard;
    presenter.showWarning("Save failed", "Disk full", [&] { heard << "closed"; });
    presenter.showWarning("Save failed", "Disk full", [&] { heard << "repeat closed"; });
    presenter.whenNoModalAlert([&] { heard << "none open"; });
    EXPECT_TRUE(presenter.hasModalAlert());
    EXPECT_TRUE(heard.isEmpty());

    QMessageBox* shown = shownAlert();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->buttons().size(), 1);
    EXPECT_EQ(shown->buttons().first()->text(), "OK");
    EXPECT_EQ(shown->informativeText(), "Disk full");
    const QList<QMessageBox*> up = [] {
        QList<QMessageBox*> visible;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible())
                visible << box;
        }
        return visible;
    }();
    EXPECT_EQ(up.size(), 1) << "one box for the repeat";
    EXPECT_TRUE(heard.isEmpty()) << "nothing runs before it is closed";

    QTest::keyClick(shown, Qt::Key_Return);
    EXPECT_EQ(heard, QStringList({"closed", "repeat closed"}));
    EXPECT_FALSE(presenter.hasModalAlert());
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.size() == 3; }, 5000));
    EXPECT_EQ(heard.last(), "none open");
}

// The editor's questions run no loop of their own either: each returns with the question up, and its answer comes
// through the callback.
TEST(AlertPresenterX11Test, TheEditorsQuestionsReturnAtOnceAndAnswerThroughTheirCallback)
{
    CaptureOverlayPresence overlays;
    RecordedAreaPresence recordedArea;
    AlertPresenter presenter(overlays, recordedArea);
    struct Asked
    {
        QString text;
        int pressed;
    };
    const Asked questions[] = {{"Save changes before closing?", 1},
                               {"Save your annotations before opening the new screenshot?", 2}};
    for (const Asked& question : questions) {
        SCOPED_TRACE(question.text.toStdString());
        std::optional<int> answer;
        if (question.pressed == 1)
            presenter.confirmUnsavedChanges([&](int response) { answer = response; });
        else
            presenter.confirmReplacingUnsavedChanges([&](int response) { answer = response; });
        EXPECT_FALSE(answer) << "returned before it was answered";
        EXPECT_TRUE(presenter.hasModalAlert());
        QMessageBox* shown = shownAlert();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->text(), question.text);
        QTest::mouseClick(qobject_cast<QPushButton*>(shown->buttons().at(question.pressed)), Qt::LeftButton);
        EXPECT_EQ(answer, 1000 + question.pressed);
        EXPECT_FALSE(presenter.hasModalAlert());
    }
}

// A key held down from before the question showed (its repeats, its release) answers nothing; a press made
// while it shows does.
TEST(AlertPresenterX11Test, OnlyAKeyPressedWhileTheQuestionShowsAnswersIt)
{
    CaptureOverlayPresence overlays;
    RecordedAreaPresence recordedArea;
    AlertPresenter presenter(overlays, recordedArea);
    QMessageBox* alert = AlertPresenter::makeAlert("Allow this Vellumix action?", "A link asked", {"Allow", "Cancel"});
    whenAlertShows([](QMessageBox* shown) {
        QWidget* focused = QApplication::focusWidget() ? QApplication::focusWidget() : shown;
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease, QEvent::KeyPress}) {
            QKeyEvent repeated(type, Qt::Key_Return, Qt::NoModifier, QString(), /*autorep=*/type == QEvent::KeyPress);
            QApplication::sendEvent(focused, &repeated);
        }
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(focused, &release);
        EXPECT_TRUE(shown->isVisible()) << "still asking";
        QTest::keyClick(focused, Qt::Key_Escape);
    });
    EXPECT_EQ(presenter.run(alert), 1001) << "answered by the fresh Escape, not by the held Return";
}

TEST(VellumixAppX11Test, TrayIconShowsAndQuitEndsTheLoop)
{
    // The session starts its tray host just before the tests, which may come before the host has claimed the tray.
    ASSERT_TRUE(QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 10000))
        << "the test session runs a tray host";
    VellumixApp::Parts parts;
    parts.defaults = UserDefaults::inMemory({{QStringLiteral("onboardingCompletedV1"), true}});  // no first-run guide
    VellumixApp app(std::move(parts));
    // The tray comes once the instance owns its bus name.
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.trayIcon() != nullptr; }, 15000));
    EXPECT_TRUE(app.trayIcon()->isVisible());
    EXPECT_FALSE(app.trayIcon()->icon().isNull());
    QAction* quit = app.menu()->findChild<QAction*>("quitAction");
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->text(), "Quit") << "no key hint the tray menu could not honour";
    QTimer::singleShot(100, quit, &QAction::trigger);
    EXPECT_EQ(QApplication::exec(), 0);
}

TEST(VellumixAppX11Test, QuittingDuringASlowSaveLeavesTheFileOnDisk)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("Screenshot.png");
    QSemaphore started;
    VellumixApp::Parts parts;
    parts.defaults = UserDefaults::inMemory({{QStringLiteral("onboardingCompletedV1"), true}});  // no first-run guide
    parts.writeImage = [&started](const QImage& image, const QString& target, const ImageFormat& format) {
        started.release();
        QThread::msleep(1500);  // a slow disk: the quit comes long before the file
        BackgroundImageWriter::defaultWrite(image, target, format);
    };
    VellumixApp app(std::move(parts));
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    QCoro::Task<> saving = app.imageWriter().write(image, path, ImageFormat::png());
    started.acquire();
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.menu() != nullptr; }, 15000));
    QAction* quit = app.menu()->findChild<QAction*>("quitAction");
    ASSERT_NE(quit, nullptr);
    QTimer::singleShot(0, quit, &QAction::trigger);
    EXPECT_EQ(QApplication::exec(), 0);
    // The loop has ended: what was started is written, whole.
    EXPECT_EQ(QImage(path).size(), QSize(64, 48));
}

}  // namespace
