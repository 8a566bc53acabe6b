/*
 * Lays out a heading with a content column beneath it and paints the rounded panel behind them.
 * Callers fill the column later through contentLayout().
 */
#include "UI/VideoEditor/VideoSettingsCard.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

VideoSettingsCard::VideoSettingsCard(const QString& title, int contentSpacing, QWidget* parent)
    : QFrame(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    auto* heading = new QLabel(title, this);
    QFont font = heading->font();
    font.setPixelSize(13);
    font.setWeight(QFont::DemiBold);
    heading->setFont(font);
    layout->addWidget(heading);
    m_content = new QVBoxLayout;
    m_content->setSpacing(contentSpacing);
    layout->addLayout(m_content);
    // Takes up spare height, so the content stays at the top of a taller card.
    layout->addStretch();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void VideoSettingsCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The half-pixel inset centres the one-pixel outline on whole pixels, keeping it sharp and
    // inside the widget.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    painter.fillPath(card, palette().color(QPalette::AlternateBase));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawPath(card);
}
