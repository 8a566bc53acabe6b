#include "UI/Overlay/CaptureSelectionWindow.h"

namespace {

QPixmap backdropPixmap(const std::optional<FrozenScreenFrame>& backdrop)
{
    if (!backdrop || backdrop->image.isNull())
        return {};
    // Converted once: painting an opaque 32-bit image is the fast path of the raster backing store.
    const QImage opaque = backdrop->image.format() == QImage::Format_RGB32
        ? backdrop->image
        : backdrop->image.convertToFormat(QImage::Format_RGB32);
    return QPixmap::fromImage(opaque);
}

}  // namespace

CaptureSelectionWindow::CaptureSelectionWindow(const Screen& screen, const CaptureSelectionRequest& request,
                                               const std::optional<FrozenScreenFrame>& backdrop,
                                               CaptureSelectionView::Options options)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint)
    , m_screen(screen)
{
    setObjectName(QStringLiteral("captureSelectionWindow"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    const QRect geometry(int(screen.rootFrame.minX()), int(screen.rootFrame.minY()), int(screen.rootFrame.width()),
                         int(screen.rootFrame.height()));
    setGeometry(geometry);
    m_view = new CaptureSelectionView(geometry.size(), request, backdropPixmap(backdrop),
                                      backdrop ? backdrop->pointPixelScale : 1, options, this);
    m_view->move(0, 0);
    setFocusProxy(m_view);
}
