/*
 * Declares the X11 implementation of the platform backend, which makes its helpers on demand and
 * keeps the shared ones as members. Methods that return a reference hand out objects the backend
 * owns, so these must not be used after it is gone; those that return a unique_ptr give the object
 * to the caller. The shared connection can be replaced between calls, and the still grabber with
 * it.
 */
#pragma once

#include "Platform/PlatformBackend.h"

#include <memory>

class TextRecognitionModule;
class XcbConnection;
class XcbScreenGrabber;
class XcbSyntheticPointer;
class XcbWindowListSource;

// The X11 desktop: xcb for screens, pixels, windows and synthetic input; text recognition from its module.
class X11PlatformBackend : public PlatformBackend
{
public:
    // Constructor and destructor are defined in the source file because the unique_ptr members
    // hold types that are only declared here.
    X11PlatformBackend();
    ~X11PlatformBackend() override;

    QString name() const override;
    QString displayServerDescription() const override;
    std::optional<QString> startFailure() override;
    std::unique_ptr<ScreenSource> createScreenSource() override;
    // The reference holds until a later call finds the connection broken and destroys the grabber,
    // so ask again for each use.
    ScreenGrabber& stillImageGrabber() override;
    std::unique_ptr<ScreenGrabber> openStreamGrabber() override;
    std::unique_ptr<CursorReader> openCursorReader() override;
    WindowList& windowList() override;
    SyntheticPointer& syntheticPointer() override;
    TextRecognitionEngines& textRecognition() override;
    bool screenCaptureGranted() override;
    std::unique_ptr<DisplayWatchdog> watchDisplay(std::chrono::milliseconds timeout,
                                                  std::function<void()> onUnresponsive) override;
    bool grabsInput() const override;
    QCoro::Task<std::unique_ptr<InputGrab>> grabInput(quintptr windowId) override;
    bool preparesOverlayWindows() const override;
    std::unique_ptr<GlobalKeyGrabber> createGlobalKeyGrabber() override;
    std::unique_ptr<GlobalEscapeMonitor> createGlobalEscapeMonitor() override;
    std::unique_ptr<WindowWithdrawalWatch> watchWindowWithdrawal(const std::vector<quint64>& windowIds,
                                                                 const QRect& areaInRoot) override;
    void markFloatingOverlay(quint64 windowId) override;
    bool isCompositing() override;
    std::optional<quint64> activeWindow() override;
    void requestWindowActivation(quint64 windowId) override;
    QCoro::Task<> activeWindowChange(std::chrono::milliseconds bound) override;
    std::optional<QPoint> windowPosition(quint64 windowId) override;

private:
    // The main thread's connection, opened on first use and reopened after the server went away.
    XcbConnection& mainConnection();

    std::unique_ptr<XcbConnection> m_connection;
    // Borrows m_connection and is declared after it, since members are destroyed in reverse order.
    std::unique_ptr<XcbScreenGrabber> m_stillGrabber;
    std::unique_ptr<XcbWindowListSource> m_windowList;
    std::unique_ptr<XcbSyntheticPointer> m_pointer;
    std::unique_ptr<TextRecognitionModule> m_textRecognition;
};
