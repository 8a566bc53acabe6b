#pragma once

#include "Platform/ScreenGrabber.h"

#include <QByteArray>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

// Still images through the Screenshot portal: one portal screenshot of the whole desktop, cropped to the rect
// asked for. A capture request reads its screen rect and then one or more rects (every display of the frozen
// backdrop) without returning to the event loop in between: the shot taken for the first read serves them all,
// and is dropped when the event loop next runs, so the next request takes a new one. A failed screenshot is kept
// the same way: the checks that follow a failure (is the screen readable at all?) get the same answer rather
// than asking the desktop, and maybe the person, a second time; the next request asks again. readyToGrab() takes the shot while the event loop
// goes on; a read without it waits for the desktop where it is made. The portal's image file is decoded on the
// first read, and not at all when its bytes are all that is wanted (encodedPicture()). Main thread.
class PortalScreenshotGrabber : public ScreenGrabber
{
public:
    using Shooter = std::function<QImage()>;
    using AwaitedShooter = std::function<QCoro::Task<QImage>()>;
    // The monitors' union in root pixels (device pixels of the portal's layout); an empty rect when unknown.
    using DesktopRect = std::function<QRect()>;

    // The portal's screenshot by default; with only `shooter` given, readyToGrab() takes its picture too.
    explicit PortalScreenshotGrabber(DesktopRect desktopRect, Shooter shooter = {}, AwaitedShooter awaitedShooter = {});
    ~PortalScreenshotGrabber() override;

    QCoro::Task<bool> readyToGrab() override;
    QRect screenRect() override;
    QImage grab(const QRect& rect) override;
    void grabInto(const QRect& rect, QImage& target) override;
    QImage grabWindow(quint32 windowID, const QSize& size, QString* reason) override;
    std::optional<QByteArray> encodedPicture(const QRect& rect) override;

    // A shot as the desktop handed it over: its image file (decoded when first read), or the picture itself.
    struct Taken
    {
        QImage image;
        QByteArray file;
    };

private:
    const QImage& shot();
    // Keeps a new shot, or the failure of one, until the event loop next runs.
    void keep(Taken taken);
    void keepFailure(int kind, const QString& reason);
    void forgetAtNextLoop();

    DesktopRect m_desktopRect;
    std::function<Taken()> m_take;
    std::function<QCoro::Task<Taken>()> m_takeLater;
    QImage m_shot;
    QByteArray m_shotFile;
    std::optional<std::pair<int, QString>> m_failure;  // PlatformCaptureError's kind and reason
    // Receives the queued call that drops the shot; going away with the grabber cancels that call.
    std::unique_ptr<QObject> m_requestScope;
};
