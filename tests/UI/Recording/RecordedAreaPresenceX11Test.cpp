// Our notices while an area is recorded, under a window manager: they open beside the area with their frames,
// move out of its way when a recording starts under them, and wait hidden while no screen has room beside it.
#include "UI/AlertPresenter.h"
#include "UI/Recording/RecordedAreaPresence.h"
#include "support/X11Windows.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// An area in the middle of the screen, where a message box opens.
QRect middleArea()
{
    QRect area(0, 0, 640, 360);
    area.moveCenter(QGuiApplication::primaryScreen()->geometry().center());
    return area;
}

std::unique_ptr<QMessageBox> notice(const QString& title)
{
    return std::unique_ptr<QMessageBox>(
        AlertPresenter::makeAlert(title, QStringLiteral("Try the link again."), {QStringLiteral("OK")}));
}

// Once the window manager has framed it: its frame as a person sees it, as the X server tells it.
std::optional<QRect> framedOnScreen(QWidget* window)
{
    if (!QTest::qWaitForWindowExposed(window, 15000)) {
        ADD_FAILURE() << "not exposed; visible: " << window->isVisible();
        return std::nullopt;
    }
    std::optional<QRect> frame;
    if (!QTest::qWaitFor([&] { return (frame = X11Windows::visibleFrame(uint32_t(window->winId()))).has_value(); },
                         15000))
        ADD_FAILURE() << "never framed";
    return frame;
}

}  // namespace

TEST(RecordedAreaPresenceX11Test, ANoticeOpensBesideTheRecordedAreaAndWhereItWillOnceTheRecordingEnded)
{
    RecordedAreaPresence presence;
    const QRect area = middleArea();
    {
        const RecordedAreaPresence::Recording recording(presence, area);
        const std::unique_ptr<QMessageBox> during = notice(QStringLiteral("During"));
        presence.show(during.get());
        const std::optional<QRect> frame = framedOnScreen(during.get());
        ASSERT_TRUE(frame);
        EXPECT_FALSE(frame->intersects(area)) << frame->x() << "," << frame->y();
        EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(*frame));
    }
    const std::unique_ptr<QMessageBox> after = notice(QStringLiteral("After"));
    presence.show(after.get());
    const std::optional<QRect> frame = framedOnScreen(after.get());
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->contains(area.center())) << "centred on the screen as ever";
}

TEST(RecordedAreaPresenceX11Test, ANoticeUpWhenARecordingStartsUnderItMovesOutOfTheWay)
{
    RecordedAreaPresence presence;
    const std::unique_ptr<QMessageBox> up = notice(QStringLiteral("Up"));
    presence.show(up.get());
    const std::optional<QRect> before = framedOnScreen(up.get());
    ASSERT_TRUE(before);
    QRect area = middleArea();
    area.moveCenter(before->center());
    const RecordedAreaPresence::Recording recording(presence, area);
    std::optional<QRect> moved;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        moved = X11Windows::visibleFrame(uint32_t(up->winId()));
        return moved && !moved->intersects(area);
    }, 15000)) << (moved ? moved->y() : -1);
    EXPECT_TRUE(up->isVisible());
}

TEST(RecordedAreaPresenceX11Test, WithNoRoomBesideTheAreaANoticeWaitsHiddenUntilTheRecordingEnds)
{
    RecordedAreaPresence presence;
    const std::unique_ptr<QMessageBox> up = notice(QStringLiteral("Up"));
    presence.show(up.get());
    ASSERT_TRUE(framedOnScreen(up.get()));
    const std::unique_ptr<QMessageBox> later = notice(QStringLiteral("Later"));
    auto recording = std::make_unique<RecordedAreaPresence::Recording>(
        presence, QGuiApplication::primaryScreen()->geometry());
    EXPECT_FALSE(up->isVisible()) << "the one up steps aside";
    presence.show(later.get());
    EXPECT_FALSE(later->isVisible()) << "the new one waits";

    recording.reset();
    EXPECT_TRUE(up->isVisible());
    EXPECT_TRUE(later->isVisible());
    EXPECT_TRUE(framedOnScreen(later.get()));
}
