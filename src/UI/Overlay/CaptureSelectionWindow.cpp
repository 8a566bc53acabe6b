#include "UI/Overlay/CaptureSelectionWindow.h"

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
    m_view = new CaptureSelectionView(geometry.size(), request, backdropImage(backdrop),
                                      backdrop ? backdrop->pointPixelScale : 1, options, this);
    m_view->move(0, 0);
    setFocusProxy(m_view);
}
