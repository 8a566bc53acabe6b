// The notice a person sees while a recording waits on the desktop's answer, as a real window on an X display: it
// comes up when the model says so, at the top of the primary screen, leaves the focus where it was, and is gone
// once the answer comes.
#include "Capture/DesktopAnswerWait.h"
#include "UI/DesktopAnswerNotice.h"
#include "Utilities/L10n.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace std::chrono_literals;

TEST(DesktopAnswerNoticeX11Test, ShowsAtTheTopWhileTheCaptureWaitsAndKeepsTheFocusWhereItWas)
{
    const struct
    {
        const char* language;
        QString text;
    } cases[] = {
        {"en-US", QStringLiteral("Waiting for the desktop to allow the recording…")},
        {"zh-CN", QStringLiteral("正在等待桌面允许录制…")},
    };
    QWidget focused;
    focused.setWindowTitle(QStringLiteral("the person's window"));
    focused.resize(400, 300);
    focused.show();
    focused.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&focused));

    DesktopAnswerWait wait(0ms);
    DesktopAnswerNotice notice(wait);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        L10n::overridePreferredLanguagesForTesting({QString::fromLatin1(c.language)});
        EXPECT_FALSE(notice.isVisible());
        std::optional<DesktopAnswerWait::Scope> waiting(wait.waiting());
        ASSERT_TRUE(QTest::qWaitFor([&] { return notice.isVisible(); }));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&notice));
        EXPECT_EQ(notice.text(), c.text);
        EXPECT_EQ(notice.windowTitle(), c.text);

        // Centred near the top of the primary screen, as wide as its text needs.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect frame = notice.windowHandle()->geometry();
        EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 1) << frame.x();
        EXPECT_GT(frame.top(), screen.top());
        EXPECT_LT(frame.bottom(), screen.top() + 100);
        EXPECT_GT(frame.width(), 3 * frame.height());
        EXPECT_LT(frame.width(), screen.width() / 2);
        // Painted: the light pill in its middle.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const QImage shown = QGuiApplication::primaryScreen()->grabWindow(0, frame.x(), frame.y(), frame.width(),
                                                                              frame.height()).toImage();
            const QRgb middle = shown.pixel(8, shown.height() / 2);
            return qRed(middle) > 200 && qGreen(middle) > 200 && qBlue(middle) > 200;
        }));
        EXPECT_EQ(QApplication::activeWindow(), &focused) << "the notice took the focus";

        waiting.reset();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !notice.windowHandle()->isExposed(); }));
        EXPECT_FALSE(notice.isVisible());
        EXPECT_EQ(QApplication::activeWindow(), &focused);
    }
    L10n::overridePreferredLanguagesForTesting({QStringLiteral("en-US")});
}

}  // namespace
