#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <chrono>

class QWidget;
class QWindow;

// Waits for a shown window to be on screen (the X server maps it and Qt is told it is exposed), without polling:
// it resumes on the window's own Expose event, when the window is hidden or goes away, or at the bound. Main
// thread.
class ExposureWait : public QObject
{
    Q_OBJECT
public:
    // True when `widget`'s window is exposed by then; false when it was hidden, went away or the bound passed.
    static QCoro::Task<bool> untilExposed(QWidget* widget, std::chrono::milliseconds bound);

signals:
    void settled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ExposureWait(QWindow* window);
    void settleIfDecided();

    QPointer<QWindow> m_window;
    bool m_settled = false;
};
