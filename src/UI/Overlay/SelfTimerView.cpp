/*
 * Shows a fixed title over a large number on a glass panel and turns a mouse press into a cancel
 * request. It does no counting: the owner passes in each number and decides what a cancel means.
 * The labels are children of the panel, which is resized to fill the view, so their positions are
 * those of the view.
 */
#include "UI/Overlay/SelfTimerView.h"

#include "UI/Overlay/OverlayGlassPanel.h"
#include "UI/Overlay/OverlayToolbarSpec.h"
#include "Utilities/L10n.h"

#include <QLabel>
#include <QMouseEvent>

namespace {

QLabel* makeLabel(QWidget* parent, int pixelSize, QFont::Weight weight, const QColor& colour)
{
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

}  // namespace

SelfTimerView::SelfTimerView(QWidget* parent)
    : QWidget(parent)
    , m_panel(new OverlayGlassPanel(16, this))
    , m_titleLabel(makeLabel(m_panel, 12, QFont::DemiBold, OverlayToolbarSpec::captionColor()))
    , m_countdownLabel(makeLabel(m_panel, 42, QFont::Bold, OverlayToolbarSpec::numberColor()))
{
    m_titleLabel->setText(L10n::tr("Capturing in"));
    m_countdownLabel->setObjectName(QStringLiteral("countdownLabel"));
    // The panel and its labels let the mouse through, so that a press on them reaches this view's
    // mousePressEvent().
    m_panel->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SelfTimerView::setRemainingSeconds(int seconds)
{
    m_countdownLabel->setText(QString::number(seconds));
}

QString SelfTimerView::countdownText() const
{
    return m_countdownLabel->text();
}

void SelfTimerView::resizeEvent(QResizeEvent*)
{
    m_panel->setGeometry(rect());
    // The title ends 28 points under the top, the digits 13 points over the bottom.
    m_titleLabel->setGeometry(0, 28 - 18, width(), 18);
    // In a view 120 high the digits' box starts at 59 and ends at 107, 13 above the bottom.
    m_countdownLabel->setGeometry(0, height() - 13 - 48, width(), 48);
}

void SelfTimerView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    emit cancelRequested();
}
