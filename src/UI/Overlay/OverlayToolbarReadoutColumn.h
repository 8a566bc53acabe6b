#pragma once

#include <QWidget>

// A read-only value in the number box over a caption (the elapsed time of a recording), optionally after a red
// recording dot. Transparent to the pointer.
class OverlayToolbarReadoutColumn : public QWidget
{
    Q_OBJECT

public:
    OverlayToolbarReadoutColumn(const QString& caption, int width, bool showsRecordingDot, QWidget* parent = nullptr);

    QString value() const { return m_value; }
    void setValue(const QString& value);

    QSize sizeHint() const override { return {m_columnWidth, 52}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_caption;
    QString m_value;
    int m_columnWidth;
    bool m_showsRecordingDot;
};
