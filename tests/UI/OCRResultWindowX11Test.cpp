#include "UI/OCRResultPresenter.h"
#include "UI/OCRResultView.h"
#include "UI/ScreenTextExtraction.h"
#include "support/X11Windows.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <QCoroSignal>

#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

namespace {

// Looked up afresh on every call because the window's content changes with each result. Null means
// either that there is no window yet or that it holds no result view, as while the working view is
// up.
OCRResultView* currentView(const OCRResultPresenter& presenter)
{
    return presenter.window() ? presenter.window()->findChild<OCRResultView*>() : nullptr;
}

// Runs a program while our event loop keeps serving the X selection it may ask us for.
QProcess::ExitStatus runServingEvents(QProcess& process, const QString& program, const QStringList& arguments)
{
    process.start(program, arguments);
    QElapsedTimer clock;
    clock.start();
    // After a copy this process owns the clipboard, so xclip gets its answer only while events are
    // handled here; a plain blocking wait would leave both sides waiting. The short wait for the
    // process keeps the loop from spinning, and after 30 seconds it gives up.
    while (process.state() != QProcess::NotRunning && clock.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        process.waitForFinished(10);
    }
    return process.exitStatus();
}

// Asks for the clipboard in one named format. Empty output can mean an empty text as well as a
// format that the owner does not offer.
QByteArray clipboardAs(const QString& target, int* exitCode = nullptr)
{
    QProcess xclip;
    runServingEvents(xclip, QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o"),
                                                      QStringLiteral("-t"), target});
    if (exitCode)
        *exitCode = xclip.exitCode();
    return xclip.readAllStandardOutput();
}

// The assertion inside leaves only this helper. A caller that must stop on a timeout wraps the
// call in ASSERT_NO_FATAL_FAILURE; a plain call records the failure and carries on.
void waitForExposure(QWidget* window)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 15000));
    QCoreApplication::processEvents();
}

TEST(OCRResultWindowX11Test, showsTheTextInOneReusedWindowCentredOnlyOnce)
{
    OCRResultPresenter presenter;
    presenter.show(QStringLiteral("first line\nsecond line"));
    QWidget* window = presenter.window();
    ASSERT_NE(window, nullptr);
    waitForExposure(window);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("OCR Result"));
    EXPECT_TRUE(window->isVisible());
    const QRect available = window->screen()->availableGeometry();
    // Centred from the content size; the title bar the window manager adds moves the frame's centre a little.
    EXPECT_NEAR(window->geometry().center().x(), available.center().x(), 2);
    EXPECT_NEAR(window->geometry().center().y(), available.center().y(), 30);
    auto* text = window->findChild<QPlainTextEdit*>(QStringLiteral("recognizedText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->toPlainText(), QStringLiteral("first line\nsecond line"));
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_TRUE(text->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("emptyState")), nullptr);
    if (qEnvironmentVariableIsSet("VX_SCREENSHOT_DIR"))
        window->grab().save(qEnvironmentVariable("VX_SCREENSHOT_DIR") + QStringLiteral("/ocr-text.png"));

    // The user moves and closes it; the next result comes back in the same window, where the user left it.
    const QPoint target = window->pos() + QPoint(-200, -100);
    // The shift is far larger than the tolerances above, so a window that was centred again on its
    // second showing would miss this position.
    window->move(target);
    // Moved once the window manager has placed it there, as the server shows it.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // pos() is the corner of the frame and geometry() that of the content, so each is compared
        // with its own kind: target came from pos(), the server's figure is for the window itself.
        return window->pos() == target
            && X11Windows::refreshed(uint32_t(window->winId())).geometry.topLeft() == window->geometry().topLeft();
    }, 10000));
    const QPoint moved = window->pos();
    window->close();
    EXPECT_FALSE(window->isVisible());
    presenter.show(QStringLiteral("   "));
    // The same pointer shows that closing only hid the window. The raw pointer is used again after
    // close(), which also depends on that.
    EXPECT_EQ(presenter.window(), window);
    waitForExposure(window);
    EXPECT_EQ(window->pos(), moved);
    // Blanks are text, not the empty state.
    text = window->findChild<QPlainTextEdit*>(QStringLiteral("recognizedText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->toPlainText(), QStringLiteral("   "));
    // The search goes through all descendants, so a view left behind from the first result would
    // be counted here.
    EXPECT_EQ(window->findChildren<OCRResultView*>().size(), 1);
}

TEST(OCRResultWindowX11Test, theWindowGoesWithItsPresenter)
{
    // A QPointer turns null when its object is destroyed, so it can still be asked once the
    // presenter has gone.
    QPointer<QWidget> window;
    {
        OCRResultPresenter presenter;
        presenter.show(QStringLiteral("text"));
        window = presenter.window();
        ASSERT_FALSE(window.isNull());
    }
    EXPECT_TRUE(window.isNull());
}

TEST(OCRResultWindowX11Test, emptyTextShowsTheEmptyState)
{
    OCRResultPresenter presenter;
    // Only a text without any characters leads to the empty state; the three blanks in the first
    // test count as a result.
    presenter.show(QString());
    QWidget* window = presenter.window();
    waitForExposure(window);
    EXPECT_EQ(window->findChild<QPlainTextEdit*>(QStringLiteral("recognizedText")), nullptr);
    auto* title = window->findChild<QLabel*>(QStringLiteral("emptyTitle"));
    auto* description = window->findChild<QLabel*>(QStringLiteral("emptyDescription"));
    ASSERT_NE(title, nullptr);
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("No Text Found"));
    EXPECT_EQ(description->text(), QStringLiteral("No text was recognized in the screenshot."));
    EXPECT_TRUE(title->isVisible());
    if (qEnvironmentVariableIsSet("VX_SCREENSHOT_DIR"))
        window->grab().save(qEnvironmentVariable("VX_SCREENSHOT_DIR") + QStringLiteral("/ocr-empty.png"));
}

TEST(OCRResultWindowX11Test, copyAllReplacesTheClipboardWithExactlyTheText)
{
    OCRResultPresenter presenter;
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QApplication::clipboard()->setImage(picture);
    int status = -1;
    // Makes sure that the picture can be read as PNG beforehand. Otherwise the later check that no
    // PNG is left would pass without proving that the copy replaced anything.
    ASSERT_FALSE(clipboardAs(QStringLiteral("image/png"), &status).isEmpty());

    // The indent, the empty line and the non-ASCII tick would each reveal trimming, joined lines
    // or a wrong encoding.
    const QString text = QStringLiteral("alpha\n  beta\n\ngamma ✓");
    presenter.show(text);
    waitForExposure(presenter.window());
    OCRResultView* view = currentView(presenter);
    ASSERT_NE(view, nullptr);
    QTest::mouseClick(view->copyAllButton(), Qt::LeftButton);
    EXPECT_TRUE(presenter.window()->isVisible());

    EXPECT_EQ(clipboardAs(QStringLiteral("UTF8_STRING")), text.toUtf8());
    EXPECT_TRUE(clipboardAs(QStringLiteral("image/png")).isEmpty());

    presenter.show(QString());
    waitForExposure(presenter.window());
    // The clipboard still holds the earlier text here, so an empty answer shows that copying an
    // empty result replaces it too.
    QTest::mouseClick(currentView(presenter)->copyAllButton(), Qt::LeftButton);
    EXPECT_EQ(clipboardAs(QStringLiteral("UTF8_STRING")), QByteArray());
}

}  // namespace

// A recognition takes seconds on a large screenshot: meanwhile the window says it is working, under a busy pointer,
// with a bar that shows how far it got, until the text replaces it; a failed one takes the window away again before
// its warning.
TEST(OCRResultWindowX11Test, whileTheRecognitionRunsTheWindowSaysSoUntilTheTextIsThere)
{
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failing" : "succeeding");
        // Holds the recogniser back: the coroutine waits for this timer, which is started only
        // after the waiting state has been checked.
        QTimer finish;
        finish.setSingleShot(true);
        // The captures live in the lambda object, not in the coroutine's frame, so that object has
        // to outlive the suspended run.
        const ScreenTextExtraction::Recognize recognize = [&finish, fails](const QImage&, bool,
                                                                           const ScreenTextExtraction::Progress& told) -> QCoro::Task<QString> {
            const ScreenTextExtraction::Progress progress = told;
            // From a reading thread, as the engine tells it, out of order.
            std::thread([progress] {
                // The larger share comes first, so a bar that followed the latest value would end
                // at 25 instead of 40. The thread is joined before the coroutine suspends, so both
                // have been told by the time the bar is read.
                progress(0.4);
                progress(0.25);
            }).join();
            co_await qCoro(&finish, &QTimer::timeout);
            if (fails)
                throw std::runtime_error("unreadable");
            co_return QStringLiteral("recognised words");
        };
        OCRResultPresenter presenter;
        QStringList failures;
        ScreenTextExtraction::extractAndPresent(
            QImage(40, 20, QImage::Format_ARGB32_Premultiplied), false, recognize,
            ScreenTextExtraction::defaultPresent(presenter),
            [&](const QString& message) {
                // Checked inside the callback, because only there does it prove the order; a check
                // after the wait would see just the final state.
                failures << message;
                EXPECT_FALSE(presenter.window()->isVisible()) << "the waiting window is gone before the warning";
            },
            ScreenTextExtraction::defaultShowWorking(presenter));

        // No event loop has run since the call above, so the window must have been opened within
        // that call.
        QWidget* window = presenter.window();
        ASSERT_NE(window, nullptr) << "the window opens at once";
        ASSERT_NO_FATAL_FAILURE(waitForExposure(window));
        auto* working = window->findChild<QWidget*>(QStringLiteral("ocrWorkingView"));
        ASSERT_NE(working, nullptr) << "it says that the text is being recognised";
        EXPECT_EQ(working->cursor().shape(), Qt::BusyCursor);
        EXPECT_EQ(currentView(presenter), nullptr) << "no text yet";
        auto* bar = working->findChild<QProgressBar*>();
        ASSERT_NE(bar, nullptr);
        // Polled, since a share told on another thread may reach the bar only through the event
        // loop. The share 0.4 on a scale of 100 gives 40.
        EXPECT_TRUE(QTest::qWaitFor([&] { return bar->value() == 40; }, 10000)) << "the bar shows the largest share told";
        EXPECT_EQ(bar->maximum(), 100);

        // A zero timeout fires on a later turn of the event loop, which the waits below provide.
        finish.start(0);
        if (fails) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !failures.isEmpty(); }, 10000));
            EXPECT_FALSE(window->isVisible());
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return currentView(presenter) != nullptr; }, 10000));
            EXPECT_EQ(currentView(presenter)->text(), QStringLiteral("recognised words"));
            EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("ocrWorkingView")), nullptr);
            EXPECT_TRUE(window->isVisible());
        }
    }
}
