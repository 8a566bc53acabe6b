#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

class QGraphicsOpacityEffect;
class QVariantAnimation;
class VideoThumbnailActionButton;

// What a recording's thumbnail shows: the poster frame filling the panel (cropped, never letterboxed), the
// duration in a badge at the top left (a warning, if any, in one below it), and, only while the pointer is over the thumbnail, a row of five buttons
// at the bottom (Play, Edit, Reveal, Save As…, Close) that fades in and rises 8 pt. Away from the pointer the row
// cannot be clicked and is hidden from accessibility.
class VideoThumbnailView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int hoverMilliseconds = 200;
    static constexpr int buttonCount = 5;

    // Where the action row shows its button `index` (0 Play ... 4 Close) in a view of `viewSize`, once risen.
    static QRect actionButtonFrame(int index, QSize viewSize);

    VideoThumbnailView(const QImage& posterFrame, const QString& durationText, QWidget* parent = nullptr);

    QString durationText() const { return m_durationText; }
    // A short warning in a badge under the duration (frames the recording dropped); empty: none.
    void setNotice(const QString& notice);
    QString notice() const { return m_notice; }
    bool isWindowHovered() const { return m_hovered; }
    // The button with this icon ("play.fill", "slider.horizontal.3", "folder", "square.and.arrow.down", "xmark").
    VideoThumbnailActionButton* button(const QString& icon) const;
    QWidget* actionRow() const { return m_row; }
    // The reduced poster the view paints (enough for the panel at twice its size).
    const QImage& displayImage() const { return m_poster; }

signals:
    void playRequested();
    void editRequested();
    void revealRequested();
    void saveAsRequested();
    void dismissRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovered(bool hovered);
    void applyHoverProgress(double progress);
    QRect rowFrame(double progress) const;

    QImage m_poster;
    QString m_durationText;
    QString m_notice;
    QWidget* m_row = nullptr;
    QGraphicsOpacityEffect* m_rowOpacity = nullptr;
    QVariantAnimation* m_hoverAnimation = nullptr;
    QList<VideoThumbnailActionButton*> m_buttons;
    bool m_hovered = false;
    double m_progress = 0;
};
