#include "UI/AlertPresenter.h"
#include "UI/VellumixApp.h"

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Acts on the alert once it is really shown, the way a person would.
void whenAlertShows(const std::function<void(QMessageBox*)>& action)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!alert || !alert->isVisible() || !QTest::qWaitForWindowExposed(alert))
            return;
        timer->stop();
        timer->deleteLater();
        action(alert);
    });
    timer->start(20);
}

TEST(AlertPresenterX11Test, ButtonsAnswerInOrder)
{
    const QStringList buttons{"Save", "Don't Save", "Cancel"};
    for (int index = 0; index < 3; ++index) {
        QMessageBox* alert = AlertPresenter::makeAlert("Save changes before closing?", "Your annotations", buttons);
        whenAlertShows([index](QMessageBox* shown) {
            EXPECT_EQ(shown->text(), "Save changes before closing?");
            QTest::mouseClick(qobject_cast<QPushButton*>(shown->buttons().at(index)), Qt::LeftButton);
        });
        EXPECT_EQ(AlertPresenter::run(alert), 1000 + index);
    }
}

TEST(AlertPresenterX11Test, EscapeAnswersWithTheLastButton)
{
    QMessageBox* alert = AlertPresenter::makeAlert("Title", "Message", {"Open Settings", "Cancel"});
    whenAlertShows([](QMessageBox* shown) { QTest::keyClick(shown, Qt::Key_Escape); });
    EXPECT_EQ(AlertPresenter::run(alert), 1001);
}

TEST(AlertPresenterX11Test, WarningHasOneOkButton)
{
    whenAlertShows([](QMessageBox* shown) {
        EXPECT_EQ(shown->buttons().size(), 1);
        EXPECT_EQ(shown->buttons().first()->text(), "OK");
        EXPECT_EQ(shown->informativeText(), "Disk full");
        QTest::keyClick(shown, Qt::Key_Return);
    });
    AlertPresenter().showWarning("Save failed", "Disk full");
}

TEST(VellumixAppX11Test, TrayIconShowsAndQuitEndsTheLoop)
{
    ASSERT_TRUE(QSystemTrayIcon::isSystemTrayAvailable()) << "the test session runs a tray host";
    VellumixApp app;
    // The tray comes once the instance owns its bus name.
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.trayIcon() != nullptr; }, 5000));
    EXPECT_TRUE(app.trayIcon()->isVisible());
    EXPECT_FALSE(app.trayIcon()->icon().isNull());
    QAction* quit = app.menu()->findChild<QAction*>("quitAction");
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->text(), "Quit\tCtrl+Q");
    QTimer::singleShot(100, quit, &QAction::trigger);
    EXPECT_EQ(QApplication::exec(), 0);
}

}  // namespace
