#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>

// Whether a capture has been waiting on the desktop's answer for longer than a short moment: a desktop that shows a
// chooser before it shares the screen for a first recording (a Wayland portal) answers only once the person has,
// and until then the program would show nothing. (A still capture shows nothing of ours while it waits: the
// desktop's picture, taken once the person has answered, would show it.) The notice is due once a wait has gone on for `delay`, and goes as soon as no
// wait goes on any more; waits may overlap. A desktop that answers within the moment never brings it up. What the
// on-screen notice shows (DesktopAnswerNotice). Main thread.
class DesktopAnswerWait : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds noticeDelay{500};

    // Ends its wait when it goes; harmless once the model has gone.
    class Scope
    {
    public:
        Scope() = default;
        explicit Scope(DesktopAnswerWait* wait);
        ~Scope();
        Scope(Scope&& other) noexcept;
        Scope& operator=(Scope&& other) noexcept;
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        QPointer<DesktopAnswerWait> m_wait;
    };

    explicit DesktopAnswerWait(std::chrono::milliseconds delay = noticeDelay, QObject* parent = nullptr);

    // A wait on the desktop begins; it ends with the scope.
    Scope waiting() { return Scope(this); }
    bool noticeShown() const { return m_shown; }
    bool isWaiting() const { return m_waits > 0; }
    // The notice's text, in the person's language.
    static QString message();

signals:
    void noticeShownChanged(bool shown);

private:
    void begin();
    void end();
    void setShown(bool shown);

    QTimer m_due;
    int m_waits = 0;
    bool m_shown = false;
};
