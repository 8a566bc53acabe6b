#pragma once

#include <QWidget>

class OverlayGlassPanel;
class QLabel;

// The countdown panel's content: "Capturing in" over the remaining seconds on a glass panel. A press anywhere
// on it cancels.
class SelfTimerView : public QWidget
{
    Q_OBJECT

public:
    explicit SelfTimerView(QWidget* parent = nullptr);

    void setRemainingSeconds(int seconds);
    QString countdownText() const;

signals:
    void cancelRequested();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    OverlayGlassPanel* m_panel;
    QLabel* m_titleLabel;
    QLabel* m_countdownLabel;
};
