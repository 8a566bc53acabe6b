// Features a person can reach before they are built (screen recording) say so on screen.
#include "support/AppProcess.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

using Action = StatusMenuLayout::Action;

const QString recordingNotice = QStringLiteral("Screen Recording Not Available Yet");

qsizetype windowsTitled(const AppProcess& app, const QString& title)
{
    return app.windows([&](const X11Window& w) { return w.title == title; }).size();
}

// Closes the notice as a person would and waits until it is gone.
void dismiss(const AppProcess& app, const QString& title)
{
    const std::optional<X11Window> notice = app.waitForWindowTitled(title);
    ASSERT_TRUE(notice);
    Desktop::click(notice->geometry.center());  // the focus, wherever the window manager put it
    Desktop::key(QStringLiteral("alt+F4"));
    ASSERT_TRUE(Desktop::waitUntil([&] { return windowsTitled(app, title) == 0; })) << title.toStdString();
}

// The centre of the screen's pixels in the record button's red, if any.
std::optional<QPoint> recordButton()
{
    const QImage screen = Desktop::screenshot();
    QRect found;
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            const QRgb pixel = screen.pixel(x, y);
            if (qAbs(qRed(pixel) - 255) < 12 && qAbs(qGreen(pixel) - 59) < 12 && qAbs(qBlue(pixel) - 48) < 12)
                found |= QRect(x, y, 1, 1);
        }
    }
    if (found.width() < 8 || found.height() < 8)
        return std::nullopt;
    return found.center();
}

TEST(UnbuiltFeaturesX11Test, TrayRecordVideoItsShortcutAndTheAllInOneRecordButtonShowANotice)
{
    AppProcess app;
    // Record Video has no key by default: the person set one.
    QDir().mkpath(app.configDir());
    QFile settings(app.settingsPath());
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(QJsonDocument(QJsonObject {{QStringLiteral("recordVideo"), QStringLiteral("Ctrl+Alt+R")}}).toJson());
    settings.close();
    ASSERT_TRUE(app.start()) << app.log().toStdString();

    ASSERT_TRUE(app.chooseTrayRow(Action::recordVideo));
    EXPECT_TRUE(app.waitForWindowTitled(recordingNotice)) << "tray > Record Video says recording is not built yet";
    Desktop::key(QStringLiteral("ctrl+alt+r"));
    Desktop::pause(500);
    EXPECT_EQ(windowsTitled(app, recordingNotice), 1) << "asking again brings the same notice back, no second copy";
    dismiss(app, recordingNotice);

    Desktop::key(QStringLiteral("ctrl+alt+r"));
    EXPECT_TRUE(app.waitForWindowTitled(recordingNotice)) << "the Record Video shortcut says so too";
    dismiss(app, recordingNotice);

    ASSERT_TRUE(app.chooseTrayRow(Action::captureAllInOne));
    Desktop::pause(800);  // the overlay comes up
    Desktop::drag(QPoint(600, 300), QPoint(1200, 700));
    std::optional<QPoint> record;
    ASSERT_TRUE(Desktop::waitUntil([&] { return (record = recordButton()).has_value(); }))
        << "the all-in-one toolbar shows its Recording button";
    Desktop::click(*record);
    EXPECT_TRUE(app.waitForWindowTitled(recordingNotice)) << "the toolbar's Recording button says so too";
    EXPECT_FALSE(recordButton()) << "the overlay closed";
    dismiss(app, recordingNotice);

    EXPECT_TRUE(app.isRunning());
}

}  // namespace
