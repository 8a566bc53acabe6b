#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <vector>

// Ends the application on request, after the open editors have dealt with their unfinished work. Each step runs in
// turn while the event loop still runs (so work it starts, such as a history write, can finish), then Qt's quit
// closes the windows and ends the loop.
//
// A quit a person asked for (tray Quit) lets a step ask, and a step may cancel it. A quit nobody can answer (the
// session ending, a newer instance taking over) never asks: each step keeps what it can, and the application
// ends after `unattendedBound` whether or not the steps have finished. Main thread only.
class ApplicationQuit : public QObject
{
    Q_OBJECT

public:
    enum class Kind { asked, unattended };
    // The step calls `proceed` once, with false to cancel an asked quit (an unattended quit goes on anyway).
    using Step = std::function<void(Kind kind, std::function<void(bool proceed)> proceed)>;

    static constexpr std::chrono::milliseconds unattendedBound {4000};

    explicit ApplicationQuit(QObject* parent = nullptr, std::chrono::milliseconds bound = unattendedBound);

    void addStep(Step step);
    // Starts the steps; a request while an asked quit waits for an answer turns it unattended, which then ends
    // within the bound. Repeated requests otherwise do nothing.
    void request(Kind kind);
    bool isUnderway() const { return m_underway; }

signals:
    // An asked quit was cancelled by a step; the application goes on.
    void cancelled();

private:
    void runStep(std::size_t index);
    void finish();

    std::vector<Step> m_steps;
    bool m_underway = false;
    Kind m_kind = Kind::asked;
    // Counts the requests, so an answer that comes after a quit was cancelled or restarted is ignored.
    quint64 m_generation = 0;
    QTimer m_bound;
};
