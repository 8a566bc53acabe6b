/*
 * Keeps one image the size of the widget in device pixels and lets the controller's player draw
 * into it. A playerUpdated signal or a resize leads to renderFrame(), which fills the image and
 * asks for a repaint; paintEvent() then only copies the image, or writes the failure text in its
 * place.
 */
#include "UI/VideoEditor/MoviePlayerSurface.h"

#include "App/VideoEditor/VideoEditorSceneController.h"
#include "Utilities/L10n.h"

#include <QPainter>

MoviePlayerSurface::MoviePlayerSurface(VideoEditorSceneController& controller, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("videoPreviewSurface"));
    // Qt no longer clears the background before a paint, so paintEvent() has to cover the whole
    // widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&controller, &VideoEditorSceneController::playerUpdated, this, [this] { renderFrame(false); });
}

void MoviePlayerSurface::resizeEvent(QResizeEvent*)
{
    renderFrame(true);
}

void MoviePlayerSurface::renderFrame(bool force)
{
    MoviePlayer* player = m_controller.player();
    if (!player)
        return;
    // Device pixels keep the picture sharp on scaled screens: 400x300 at a ratio of 1.5 gives
    // 600x450.
    const QSize pixels = (QSizeF(size()) * devicePixelRatioF()).toSize();
    if (pixels.isEmpty())
        return;
    if (force || m_frame.size() != pixels) {
        m_frame = QImage(pixels, QImage::Format_RGB32);
        m_frame.fill(Qt::black);
        m_frame.setDevicePixelRatio(devicePixelRatioF());
    }
    // The player is asked first, so it also draws on a forced call.
    if (player->renderFrame(m_frame) || force)
        update();
}

void MoviePlayerSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!m_controller.player()) {
        painter.setPen(Qt::white);
        painter.drawText(rect().adjusted(24, 24, -24, -24), Qt::AlignCenter | Qt::TextWordWrap,
                         L10n::tr("The preview cannot play: %1", {m_controller.playerFailure()}));
        return;
    }
    if (!m_controller.playerState().failure.isEmpty()) {
        painter.setPen(Qt::white);
        painter.drawText(rect().adjusted(24, 24, -24, -24), Qt::AlignCenter | Qt::TextWordWrap,
                         L10n::tr("The preview cannot play: %1", {m_controller.playerState().failure}));
        return;
    }
    if (!m_frame.isNull())
        painter.drawImage(0, 0, m_frame);
}
