/*
 * Works out a window geometry in Qt's logical units. Image pixels are divided by the screen's
 * scale, AnnotationWindowLayout turns the result and the room inside the frame into content limits
 * and a starting size, and the framed size is centred in the available area. The limits are set
 * before the size, and fractions are cut off by int.
 */
#include "UI/Editor/AnnotationEditorWindowSizing.h"

#include "App/Editor/AnnotationWindowLayout.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWidget>

namespace AnnotationEditorWindowSizing {

void apply(QWidget& window, const QImage& image)
{
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    // A 3000-pixel-wide image at scale 2 counts as 1500 units; with no screen at all, scale 2 is
    // assumed.
    const double scale = screen ? screen->devicePixelRatio() : 2.0;
    const QSizeF imageSize(image.width() / scale, image.height() / scale);
    // The window manager's frame is known only once the window is mapped; before that it counts as none.
    const QSize frameMargins = window.isVisible() ? window.frameGeometry().size() - window.geometry().size() : QSize();
    const QRect visible = screen ? screen->availableGeometry()
                                 : QRect(0, 0, int(AnnotationWindowLayout::largestContentWidth),
                                         int(AnnotationWindowLayout::largestContentHeight));
    const QSizeF available(visible.width() - frameMargins.width(), visible.height() - frameMargins.height());
    const AnnotationWindowSizing sizing = AnnotationWindowLayout::windowSizing(imageSize, available);
    const QSizeF frameSize(sizing.initialContentSize.width() + frameMargins.width(),
                         sizing.initialContentSize.height() + frameMargins.height());
    const QRectF frame = AnnotationWindowLayout::centeredFrame(
        frameSize, QRectF(visible.x(), visible.y(), visible.width(), visible.height()));
    window.setMinimumSize(QSize(int(sizing.minContentSize.width()), int(sizing.minContentSize.height())));
    window.setMaximumSize(QSize(int(sizing.maxContentSize.width()), int(sizing.maxContentSize.height())));
    window.resize(int(sizing.initialContentSize.width()), int(sizing.initialContentSize.height()));
    // move places the frame's corner, not the content's, so the centred rectangle has to include
    // the frame margins.
    window.move(int(frame.left()), int(frame.top()));
}

}  // namespace AnnotationEditorWindowSizing
