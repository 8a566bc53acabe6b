/*
 * Shows a recording's poster frame with its duration and, under the pointer, a row of action
 * buttons that fades in while it rises. One number drives the row: enter and leave events choose
 * its target, the animation moves m_progress there, and applyHoverProgress turns it into geometry,
 * opacity and visibility. Painting is independent of the hover state and draws the poster, the
 * duration and an optional notice. Presses leave as signals, and the view does not act on them
 * itself.
 */
#include "UI/Recording/VideoThumbnailView.h"

#include "UI/Recording/VideoThumbnailActionButton.h"

#include <QEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

// The padding lies inside the plate, the insets between the plate and the view's edges. rowFrame
// and actionButtonFrame both calculate with these values, so their results move together.
constexpr int rowPadding = 6;
constexpr int rowSpacing = 6;
constexpr int rowSideInset = 8;
constexpr int rowBottomInset = 14;
// How far below its resting place the row starts when it fades in.
constexpr int rowDrop = 8;

// The light rounded plate under the action row.
class VideoThumbnailActionRow : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        QPainterPath plate;
        plate.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(plate, QColor(246, 246, 248, 225));
    }
};

// Enough pixels for the panel at twice its size, cropped to its aspect ratio (aspect-fill, centred).
QImage posterForPanel(const QImage& poster)
{
    // A null poster stays null, and paintEvent then shows the plain dark background.
    if (poster.isNull())
        return {};
    const QSize panel(2 * 220, 2 * 165);
    // A 1920 x 1080 frame becomes 586 x 330, and the copy below cuts 73 pixels from each side to
    // leave 440 x 330.
    const QImage scaled = poster.scaled(panel, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return scaled.copy((scaled.width() - panel.width()) / 2, (scaled.height() - panel.height()) / 2, panel.width(),
                       panel.height());
}

}  // namespace

VideoThumbnailView::VideoThumbnailView(const QImage& posterFrame, const QString& durationText, QWidget* parent)
    : QWidget(parent)
    , m_poster(posterForPanel(posterFrame))
    , m_durationText(durationText)
{
    setObjectName(QStringLiteral("videoThumbnailView"));
    setAttribute(Qt::WA_Hover, true);
    m_row = new VideoThumbnailActionRow(this);
    auto* layout = new QHBoxLayout(m_row);
    layout->setContentsMargins(rowPadding, rowPadding, rowPadding, rowPadding);
    layout->setSpacing(rowSpacing);
    // The order here is the order from left to right, and so the index that actionButtonFrame
    // takes. The number of entries has to equal buttonCount, from which that method works out the
    // row's width. Labels are just marked for translation here; the button translates them.
    const struct
    {
        const char* icon;
        const char* label;
        void (VideoThumbnailView::*pressed)();
    } buttons[] = {
        {"play.fill", QT_TRANSLATE_NOOP("L10n", "Play"), &VideoThumbnailView::playRequested},
        {"slider.horizontal.3", QT_TRANSLATE_NOOP("L10n", "Edit"), &VideoThumbnailView::editRequested},
        {"folder", QT_TRANSLATE_NOOP("L10n", "Reveal"), &VideoThumbnailView::revealRequested},
        {"square.and.arrow.down", QT_TRANSLATE_NOOP("L10n", "Save As…"), &VideoThumbnailView::saveAsRequested},
        {"xmark", QT_TRANSLATE_NOOP("L10n", "Close"), &VideoThumbnailView::dismissRequested},
    };
    for (const auto& entry : buttons) {
        auto* button = new VideoThumbnailActionButton(QString::fromLatin1(entry.icon), entry.label, m_row);
        connect(button, &QAbstractButton::clicked, this, entry.pressed);
        layout->addWidget(button);
        m_buttons << button;
    }
    m_row->adjustSize();
    m_rowOpacity = new QGraphicsOpacityEffect(m_row);
    m_row->setGraphicsEffect(m_rowOpacity);
    m_hoverAnimation = new QVariantAnimation(this);
    m_hoverAnimation->setDuration(hoverMilliseconds);
    m_hoverAnimation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_hoverAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { applyHoverProgress(value.toDouble()); });
    // Starts with the row hidden. This has to come after the row and its opacity effect are made,
    // since both are used.
    applyHoverProgress(0);
}

// Finds a button by its icon name, such as "folder"; null when no button has that icon.
VideoThumbnailActionButton* VideoThumbnailView::button(const QString& icon) const
{
    for (VideoThumbnailActionButton* button : m_buttons) {
        if (button->icon() == icon)
            return button;
    }
    return nullptr;
}

// Where a button lies once the row is fully shown, worked out without a view. With a buttonCount
// of 5 the row is 5 * 28 + 4 * 6 + 2 * 6 = 176 wide and 40 high. In a 220 x 165 view it starts at
// (22, 111), so button 0 is at (28, 117) and button 1 at (62, 117).
QRect VideoThumbnailView::actionButtonFrame(int index, QSize viewSize)
{
    const int side = VideoThumbnailActionButton::side;
    const int rowWidth = buttonCount * side + (buttonCount - 1) * rowSpacing + 2 * rowPadding;
    const int rowHeight = side + 2 * rowPadding;
    const QPoint row((viewSize.width() - rowWidth) / 2, viewSize.height() - rowBottomInset - rowHeight);
    return QRect(row + QPoint(rowPadding + index * (side + rowSpacing), rowPadding), QSize(side, side));
}

// The row is narrowed when the view leaves less than its natural width between the side insets. In
// a view 165 high, a row 40 high has its top at 119 for progress 0, at 115 for 0.5 and at 111 for
// 1.
QRect VideoThumbnailView::rowFrame(double progress) const
{
    const QSize size = m_row->sizeHint();
    const int width = std::min(size.width(), this->width() - 2 * rowSideInset);
    const int x = (this->width() - width) / 2;
    const int y = height() - rowBottomInset - size.height() + int(std::lround((1 - progress) * rowDrop));
    return QRect(x, y, width, size.height());
}

void VideoThumbnailView::applyHoverProgress(double progress)
{
    m_progress = progress;
    m_row->setGeometry(rowFrame(progress));
    m_rowOpacity->setOpacity(progress);
    // Away from the pointer the row is neither clickable nor announced.
    m_row->setVisible(progress > 0);
    // Depends on m_hovered, not on the progress: once the pointer has left, the row takes no more
    // clicks although it is still fading out.
    m_row->setAttribute(Qt::WA_TransparentForMouseEvents, !m_hovered);
}

void VideoThumbnailView::setHovered(bool hovered)
{
    // A repeated state is ignored, so it does not restart a fade under way.
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    m_hoverAnimation->stop();
    // Starts from the present progress, so a fade turned round at 0.4 carries on from 0.4.
    m_hoverAnimation->setStartValue(m_progress);
    m_hoverAnimation->setEndValue(hovered ? 1.0 : 0.0);
    m_hoverAnimation->start();
    // Applies the new m_hovered to the row's mouse handling at once, without waiting for the
    // animation's next value.
    applyHoverProgress(m_progress);
}

void VideoThumbnailView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setHovered(true);
}

void VideoThumbnailView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // Moving onto the row's own buttons is no leave. One with the pointer still within the thumbnail is a window
    // put over it (the capture overlay), and the row goes too: the pointer may move away over that window, and no
    // later leave would say so. A pointer still there when the window goes brings the row back as it enters.
    setHovered(false);
}

void VideoThumbnailView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The row's place depends on the view's size, so it is laid out again at the same progress.
    applyHoverProgress(m_progress);
}

void VideoThumbnailView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.fillRect(rect(), QColor(40, 40, 42));
    if (!m_poster.isNull())
        painter.drawImage(QRectF(rect()), m_poster);

    // The duration: 12 pt semibold white on a black capsule at 60 %, 10 pt from the top and leading edges.
    QFont font = this->font();
    // Sized in pixels, so the text does not grow with the font DPI and keeps its proportion to the
    // fixed margins.
    font.setPixelSize(12);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const QSize text(metrics.horizontalAdvance(m_durationText), metrics.height());
    // The text gets 8 on each side and 4 above and below: 30 x 15 of text makes a 46 x 23 capsule.
    const QRectF badge(10, 10, text.width() + 16, text.height() + 8);
    QPainterPath capsule;
    capsule.addRoundedRect(badge, badge.height() / 2, badge.height() / 2);
    painter.fillPath(capsule, QColor(0, 0, 0, 153));
    painter.setPen(Qt::white);
    painter.drawText(badge, Qt::AlignCenter, m_durationText);

    // The warning: the same type on an amber capsule, 4 pt under the duration, cut to the panel's width.
    if (m_notice.isEmpty())
        return;
    // The 36 is the left margin of 10, the capsule's 16 of padding and 10 kept free on the right.
    // A view 220 wide leaves 184 for the text, and a longer notice ends in an ellipsis.
    const QString notice = metrics.elidedText(m_notice, Qt::ElideRight, std::max(0, width() - 36));
    const QRectF warning(10, badge.bottom() + 4, metrics.horizontalAdvance(notice) + 16, badge.height());
    QPainterPath warningCapsule;
    warningCapsule.addRoundedRect(warning, warning.height() / 2, warning.height() / 2);
    painter.fillPath(warningCapsule, QColor(178, 92, 0, 230));
    painter.drawText(warning, Qt::AlignCenter, notice);
}

// An empty notice removes the warning. The change appears with the next paint, which update()
// schedules.
void VideoThumbnailView::setNotice(const QString& notice)
{
    m_notice = notice;
    update();
}
