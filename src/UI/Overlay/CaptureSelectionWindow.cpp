#include "UI/Overlay/CaptureSelectionWindow.h"

#include <QCloseEvent>

namespace {

QImage backdropImage(const std::optional<FrozenScreenFrame>& backdrop)
{
    if (!backdrop || backdrop->image.isNull())
        return {};
    // The frozen image itself, shared rather than copied into a pixmap (on the raster backing store a pixmap
    // is only an image again); other formats are converted once, since an opaque 32-bit image is what the
    // backing store copies fastest.
    return backdrop->image.format() == QImage::Format_RGB32 ? backdrop->image
                                                            : backdrop->image.convertToFormat(QImage::Format_RGB32);
}

QRect rootGeometry(const Screen& screen)
{
    return QRect(int(screen.frame.left()), int(screen.frame.top()), int(screen.frame.width()),
                 int(screen.frame.height()));
}

}  // namespace

CaptureSelectionWindow::CaptureSelectionWindow(WindowPlacement placement)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint)
    , m_placement(placement)
{
    setObjectName(QStringLiteral("captureSelectionWindow"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    // A Wayland compositor always blends windows: an area chosen without a frozen picture (a recording's) is chosen
    // over the live screen, seen through the dimming. Set before the native window is made, which takes its format
    // from it; a frozen picture still paints every pixel.
    if (m_placement.compositorPlacesWindows())
        setAttribute(Qt::WA_TranslucentBackground);
}

CaptureSelectionWindow::CaptureSelectionWindow(WindowPlacement placement, const Screen& screen,
                                               const CaptureSelectionRequest& request,
                                               const std::optional<FrozenScreenFrame>& backdrop,
                                               CaptureSelectionView::Options options)
    : CaptureSelectionWindow(placement)
{
    setContent(screen, request, backdrop, options);
}

void CaptureSelectionWindow::setContent(const Screen& screen, const CaptureSelectionRequest& request,
                                        const std::optional<FrozenScreenFrame>& backdrop,
                                        CaptureSelectionView::Options options)
{
    clearContent();
    m_screen = screen;
    const QRect geometry = rootGeometry(screen);
    if (options.showsLiveScreen && !backdrop)
        m_placement.coverMonitorShowingScreen(this, geometry);
    else
        m_placement.coverMonitor(this, geometry);
    m_view = new CaptureSelectionView(geometry.size(), request, backdropImage(backdrop),
                                      backdrop ? backdrop->pointPixelScale : 1, options, this);
    m_view->move(0, 0);
    m_view->show();
    setFocusProxy(m_view);
}

void CaptureSelectionWindow::clearContent()
{
    if (!m_view)
        return;
    setFocusProxy(nullptr);
    m_view->hide();
    m_view->deleteLater();
    m_view = nullptr;
}

void CaptureSelectionWindow::prepareNativeWindow(const Screen& screen)
{
    if (isVisible())
        return;
    setGeometry(rootGeometry(screen));
    winId();
}

void CaptureSelectionWindow::closeEvent(QCloseEvent* event)
{
    // Hidden behind its owner's back, the showing would never end and no later capture could start.
    event->ignore();
    if (isVisible())
        emit closeRequested();
}
