#pragma once

#include "UI/WindowPlacement.h"

#include <QCoroTask>
#include <QWidget>

class DesktopAnswerWait;
class OverlayHintBadge;

// The small on-screen notice shown while a recording's start has waited a moment on the desktop's answer (the screen
// chooser the desktop may show first): "Waiting for the desktop to allow the recording…", at the top of the primary
// screen, above other windows, never taking the focus. A view over DesktopAnswerWait: it shows and hides as the
// model says. The window's title is its text, so that the desktop's window list names it. Where the compositor
// places windows and focuses new ones, it is shown once the compositor has been asked to leave the focus where it
// is and to put the notice at the top (UnfocusedWindowRules).
class DesktopAnswerNotice : public QWidget
{
    Q_OBJECT

public:
    // `wait` must outlive the notice; `placement` says whether the compositor places (and blends) our windows.
    explicit DesktopAnswerNotice(DesktopAnswerWait& wait, WindowPlacement placement = {});

    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow(bool shown);
    void place();
    QCoro::Task<> showWithoutFocus();

    OverlayHintBadge* m_badge = nullptr;
    DesktopAnswerWait* m_wait = nullptr;
    bool m_translucent = false;
};
