/*
 * Shows a reduced copy of a screenshot and lays buttons over it while the pointer is inside.
 * Enter, leave and move events all lead to setHovered(), which starts a fade; the animation drives
 * the veil drawn by paintEvent() and hides the buttons once it has faded out. A button press only
 * emits a request signal, so the owner decides what happens. Pressing and moving far enough on the
 * image starts a file drag through the shared provider.
 */
#include "UI/QuickAccess/ThumbnailView.h"

#include "UI/QuickAccess/ThumbnailDragFileProvider.h"
#include "UI/QuickAccess/ThumbnailDragMimeData.h"
#include "UI/QuickAccess/ThumbnailOverlayButton.h"
#include "Utilities/L10n.h"

#include <QApplication>
#include <QDrag>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace {

constexpr int kHoverFadeMilliseconds = 180;
constexpr int kCornerPadding = 8;
constexpr int kPillSpacing = 12;

}  // namespace

ThumbnailView::ThumbnailView(const QImage& image, std::shared_ptr<ThumbnailDragFileProvider> dragFileProvider,
                             QWidget* parent)
    : QWidget(parent)
    , m_displayImage(makeDisplayImage(image))
    , m_dragFileProvider(std::move(dragFileProvider))
{
    setObjectName(QStringLiteral("thumbnailView"));
    setAttribute(Qt::WA_Hover);
    // Tracking delivers moves with no button pressed, which mouseMoveEvent() needs to notice a
    // pointer that is already inside.
    setMouseTracking(true);
    addButton(QStringLiteral("xmark"), true, QT_TRANSLATE_NOOP("L10n", "Close"), &ThumbnailView::dismissRequested);
    addButton(QStringLiteral("pin.fill"), true, QT_TRANSLATE_NOOP("L10n", "Pin"), &ThumbnailView::pinRequested);
    addButton(QStringLiteral("scribble.variable"), true, QT_TRANSLATE_NOOP("L10n", "Annotate"), &ThumbnailView::annotateRequested);
    addButton(QStringLiteral("doc.viewfinder"), true, QT_TRANSLATE_NOOP("L10n", "OCR"), &ThumbnailView::ocrRequested);
    addButton(QStringLiteral("Copy"), false, QT_TRANSLATE_NOOP("L10n", "Copy"), &ThumbnailView::copyRequested);
    addButton(QStringLiteral("Save"), false, QT_TRANSLATE_NOOP("L10n", "Save"), &ThumbnailView::saveRequested);
    m_hoverFade = new QVariantAnimation(this);
    m_hoverFade->setDuration(kHoverFadeMilliseconds);
    m_hoverFade->setEasingCurve(QEasingCurve::InOutQuad);
    // The animated value fades the painted veil only. The buttons themselves do not fade: they
    // appear as soon as the pointer enters and go when the fade-out has finished.
    connect(m_hoverFade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_hoverOpacity = value.toDouble();
        update();
    });
    connect(m_hoverFade, &QVariantAnimation::finished, this, [this] {
        // Hidden buttons let clicks and drags through to the image.
        for (const auto& [name, button] : m_buttons)
            button->setVisible(m_hovered);
    });
}

ThumbnailView::~ThumbnailView() = default;

// Scales so that the result still covers 440 x 330. For 1920 x 1080 the factors are 0.229 and
// 0.306; the larger one wins and gives 587 x 330. An image 400 wide has a factor of 1.1 and is
// returned as it is, never enlarged.
QImage ThumbnailView::makeDisplayImage(const QImage& image)
{
    const double w = image.width();
    const double h = image.height();
    // The floor of 1 avoids dividing by zero for a null image, which then gets a factor above 1
    // and is returned unchanged.
    const double s = std::max(440.0 / std::max(w, 1.0), 330.0 / std::max(h, 1.0));
    if (s >= 1)
        return image;
    const int targetWidth = std::max(1, int(std::round(w * s)));
    const int targetHeight = std::max(1, int(std::round(h * s)));
    QImage scaled = image.scaled(targetWidth, targetHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return scaled.isNull() ? image : scaled;
}

ThumbnailOverlayButton* ThumbnailView::addButton(const QString& name, bool corner, const char* help,
                                                 void (ThumbnailView::*pressed)())
{
    // For a corner button `name` is the symbol to draw; for a pill it is only the object name and
    // lookup key, and the translated `help` is the title.
    auto* button = new ThumbnailOverlayButton(corner ? ThumbnailOverlayButton::Kind::corner : ThumbnailOverlayButton::Kind::pill,
                                              corner ? name : L10n::translated(QString::fromLatin1(help)), this);
    button->setObjectName(name);
    if (corner)
        button->setToolTip(L10n::translated(QString::fromLatin1(help)));
    button->hide();
    connect(button, &QAbstractButton::clicked, this, pressed);
    m_buttons.append({name, button});
    return button;
}

ThumbnailOverlayButton* ThumbnailView::button(const QString& name) const
{
    for (const auto& [buttonName, button] : m_buttons) {
        if (buttonName == name)
            return button;
    }
    // layoutButtons() uses the result without a check, so the names there must match those the
    // constructor registers.
    return nullptr;
}

void ThumbnailView::layoutButtons()
{
    const QRect area = rect().adjusted(kCornerPadding, kCornerPadding, -kCornerPadding, -kCornerPadding);
    button(QStringLiteral("xmark"))->move(area.topLeft());
    // QRect::right() is the last pixel inside, so a 28-pixel button starts 27 before it. In a view
    // 220 wide the area ends at 211 and the button covers 184 to 211.
    button(QStringLiteral("pin.fill"))->move(area.right() - 27, area.top());
    button(QStringLiteral("scribble.variable"))->move(area.left(), area.bottom() - 27);
    button(QStringLiteral("doc.viewfinder"))->move(area.right() - 27, area.bottom() - 27);
    // The two pills and their gap are centred as one block of 76. In a view 165 high, Copy starts
    // at 44 and Save at 88.
    const int pillsHeight = 32 * 2 + kPillSpacing;
    const int top = (height() - pillsHeight) / 2;
    const int left = (width() - 68) / 2;
    button(QStringLiteral("Copy"))->move(left, top);
    button(QStringLiteral("Save"))->move(left, top + 32 + kPillSpacing);
}

void ThumbnailView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutButtons();
}

void ThumbnailView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), placeholderColor());
    if (!m_displayImage.isNull()) {
        // Aspect fill: the image covers the view, cut evenly on the long side.
        const QSizeF covered = QSizeF(m_displayImage.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
        // The offsets are zero or negative. A 587 x 330 image in a 220 x 165 view is drawn 293.5
        // wide from x = -36.75, so both sides lose the same amount.
        const QRectF target((width() - covered.width()) / 2, (height() - covered.height()) / 2, covered.width(),
                            covered.height());
        painter.drawImage(target, m_displayImage);
    }
    if (m_hoverOpacity > 0) {
        painter.setOpacity(m_hoverOpacity);
        painter.fillRect(rect(), QColor(236, 236, 236, 90));
        painter.fillRect(rect(), QColor(0, 0, 0, 26));
    }
}

void ThumbnailView::setHovered(bool hovered)
{
    // Repeated calls with the same state must not restart the fade, as mouse moves can call this
    // too.
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    if (hovered) {
        for (const auto& [name, button] : m_buttons)
            button->setVisible(true);
    }
    m_hoverFade->stop();
    // Starting from the current opacity lets the fade turn round halfway without a jump when the
    // pointer leaves and quickly returns.
    m_hoverFade->setStartValue(m_hoverOpacity);
    m_hoverFade->setEndValue(hovered ? 1.0 : 0.0);
    m_hoverFade->start();
}

void ThumbnailView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setHovered(true);
}

void ThumbnailView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHovered(false);
}

void ThumbnailView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        m_pressPosition = event->position().toPoint();
    }
    QWidget::mousePressEvent(event);
}

void ThumbnailView::mouseMoveEvent(QMouseEvent* event)
{
    // Catches a pointer that is over the view although no enter event has set the hover state.
    if (!m_hovered && rect().contains(event->position().toPoint()))
        setHovered(true);
    // m_pressed stays set after a release, so the event's own button state tells whether the left
    // button is still down. The distance is the sum of both axes: 6 across and 4 down count as 10.
    if (m_pressed && (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - m_pressPosition).manhattanLength() >= QApplication::startDragDistance()) {
        // Cleared first, because the drag runs its own event loop and later moves must not start a
        // second one.
        m_pressed = false;
        startDrag();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void ThumbnailView::startDrag()
{
    if (!m_dragFileProvider)
        return;
    // Start writing now, so that the drop rarely has to wait for the file.
    [](std::shared_ptr<ThumbnailDragFileProvider> provider) -> QCoro::Task<> {
        // The provider is a parameter, not a capture: parameters live in the coroutine's frame,
        // while the lambda object is gone after this statement. A failure of the early write is
        // dropped here and does not stop the drag.
        try {
            co_await provider->fileURL();
        } catch (...) {
        }
    }(m_dragFileProvider);
    auto* drag = new QDrag(this);
    drag->setMimeData(new ThumbnailDragMimeData(m_dragFileProvider));
    if (!m_displayImage.isNull()) {
        // The preview fits inside 220 x 165: a 587 x 330 image becomes about 220 x 124, with the
        // pointer at its centre.
        QSizeF preview = QSizeF(m_displayImage.size()).scaled(QSizeF(220, 165), Qt::KeepAspectRatio);
        drag->setPixmap(QPixmap::fromImage(m_displayImage.scaled(preview.toSize(), Qt::IgnoreAspectRatio,
                                                                 Qt::SmoothTransformation)));
        drag->setHotSpot(QPoint(int(preview.width() / 2), int(preview.height() / 2)));
    }
    // Blocks in a nested event loop until the drag ends; only copying is offered.
    drag->exec(Qt::CopyAction);
}
