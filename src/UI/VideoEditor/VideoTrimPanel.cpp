/*
 * Switches the band between a playback page and a trimming page, and reports the chosen range
 * through callbacks. beginTrimming() stores the callbacks and shows the strip; OK, Cancel and
 * Escape all end in finishTrimming(). A set m_done is what marks trimming as under way, so it is
 * set and cleared together with the page change.
 */
#include "UI/VideoEditor/VideoTrimPanel.h"

#include "App/VideoEditor/VideoEditorSceneController.h"
#include "App/VideoEditor/VideoEditorTimestampText.h"
#include "UI/VideoEditor/VideoTimelineStrip.h"
#include "Utilities/L10n.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedLayout>

VideoTrimPanel::VideoTrimPanel(VideoEditorSceneController& controller, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("VideoEditorTrimMatteView"));
    setFixedHeight(bandHeight);
    // The order of adding fixes the page numbers used below: 0 is playback, 1 is trimming.
    m_pages = new QStackedLayout(this);

    auto* playback = new QWidget(this);
    auto* playbackRow = new QHBoxLayout(playback);
    playbackRow->setContentsMargins(16, 12, 16, 12);
    m_play = new QPushButton(playback);
    m_play->setObjectName(QStringLiteral("videoPlayButton"));
    m_play->setFocusPolicy(Qt::TabFocus);
    m_time = new QLabel(playback);
    m_time->setObjectName(QStringLiteral("videoPlaybackTime"));
    m_time->setStyleSheet(QStringLiteral("color: white;"));
    playbackRow->addWidget(m_play);
    playbackRow->addWidget(m_time);
    playbackRow->addStretch();
    m_pages->addWidget(playback);

    auto* trimming = new QWidget(this);
    auto* trimRow = new QHBoxLayout(trimming);
    trimRow->setContentsMargins(12, 12, 12, 12);
    trimRow->setSpacing(10);
    m_strip = new VideoTimelineStrip(trimming);
    auto* cancel = new QPushButton(L10n::tr("Cancel"), trimming);
    cancel->setObjectName(QStringLiteral("videoTrimCancel"));
    auto* confirm = new QPushButton(L10n::tr("OK"), trimming);
    confirm->setObjectName(QStringLiteral("videoTrimOK"));
    trimRow->addWidget(m_strip, 1);
    trimRow->addWidget(cancel);
    trimRow->addWidget(confirm);
    m_pages->addWidget(trimming);

    connect(m_play, &QPushButton::clicked, &m_controller, &VideoEditorSceneController::togglePlayback);
    // Each handle move first seeks the preview to that handle's time, then passes both ends to the
    // caller.
    connect(m_strip, &VideoTimelineStrip::handleMoved, this, [this](double seconds) {
        m_controller.seekPreview(seconds);
        if (m_moved)
            m_moved(Choice {m_strip->start(), m_strip->end()});
    });
    connect(cancel, &QPushButton::clicked, this, [this] { finishTrimming(false); });
    connect(confirm, &QPushButton::clicked, this, [this] { finishTrimming(true); });
    connect(&m_controller, &VideoEditorSceneController::playerUpdated, this, &VideoTrimPanel::refreshPlayback);
    refreshPlayback();
}

void VideoTrimPanel::setPictures(const QList<QImage>& pictures)
{
    m_strip->setPictures(pictures);
}

void VideoTrimPanel::beginTrimming(double start, double end, double duration, std::function<void(Choice)> moved,
                                   std::function<void(std::optional<Choice>)> done)
{
    m_moved = std::move(moved);
    m_done = std::move(done);
    m_strip->setRange(start, end, duration);
    m_pages->setCurrentIndex(1);
    // Done after the page switch, when the strip is visible, so the arrow keys work at once.
    m_strip->setFocus(Qt::OtherFocusReason);
    emit trimmingChanged();
}

void VideoTrimPanel::finishTrimming(bool confirmed)
{
    // confirmTrimming() can be called at any time; without a trimming under way it does nothing.
    if (!m_done)
        return;
    m_pages->setCurrentIndex(0);
    // The callback is taken out and both members are cleared before anything outside runs.
    // Listeners to trimmingChanged then see isTrimming() as false, and a callback may begin a new
    // trimming without its callbacks being wiped here. The explicit nullptr is needed because a
    // moved-from std::function has no guaranteed state.
    auto done = std::move(m_done);
    m_done = nullptr;
    m_moved = nullptr;
    emit trimmingChanged();
    if (confirmed)
        done(Choice {m_strip->start(), m_strip->end()});
    else
        done(std::nullopt);
}

void VideoTrimPanel::refreshPlayback()
{
    const MoviePlayer::State& state = m_controller.playerState();
    // The button names what a click will do, not the present state.
    m_play->setText(state.paused ? L10n::tr("Play") : L10n::tr("Pause"));
    m_play->setEnabled(state.loaded);
    m_time->setText(videoEditorTimestampText(state.position) + QStringLiteral(" / ")
                    + videoEditorTimestampText(state.duration));
}

void VideoTrimPanel::keyPressEvent(QKeyEvent* event)
{
    // Reached when the focused child leaves the key unhandled, as the strip does with Escape.
    // Outside trimming the key goes on to the base class.
    if (m_done && event->key() == Qt::Key_Escape) {
        finishTrimming(false);
        return;
    }
    QWidget::keyPressEvent(event);
}

void VideoTrimPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 245));
}
