#pragma once

#include <QString>

#include <atomic>
#include <cstdio>

// A share of long work done, on standard error while a person watches it in a terminal: "Reading text… 42 %",
// rewritten in place as the share grows, and wiped when the work ends. Scripts and agents, whose standard error is
// a pipe or a file, get none of it: what they read there stays one JSON object a line.
//
// report() may be called from any thread, shares in any order: the largest so far shows.
class TerminalProgress
{
public:
    // `label` is shown before the share. `stream` is where it shows, when it is a terminal.
    explicit TerminalProgress(QString label, std::FILE* stream = stderr);
    ~TerminalProgress();
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    void report(double share);
    // Whether anything is shown at all: the stream is a terminal.
    bool shows() const { return m_shows; }

private:
    const QString m_label;
    std::FILE* const m_stream;
    const bool m_shows;
    std::atomic<int> m_shownPercent{-1};
};
