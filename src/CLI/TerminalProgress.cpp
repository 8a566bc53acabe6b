#include "CLI/TerminalProgress.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <unistd.h>

TerminalProgress::TerminalProgress(QString label, std::FILE* stream)
    : m_label(std::move(label))
    , m_stream(stream)
    , m_shows(isatty(fileno(stream)) == 1)
{
}

TerminalProgress::~TerminalProgress()
{
    // Back to the line's start, and the line wiped: the answer that follows starts a clean line.
    if (m_shows && m_shownPercent.load() >= 0)
        std::fputs("\r\033[K", m_stream);
}

void TerminalProgress::report(double share)
{
    if (!m_shows)
        return;
    const int percent = std::clamp(int(std::floor(share * 100.0)), 0, 100);
    int shown = m_shownPercent.load();
    // Only a larger share is written, by the one thread that raised it.
    do {
        if (percent <= shown)
            return;
    } while (!m_shownPercent.compare_exchange_weak(shown, percent));
    std::fprintf(m_stream, "\r%s %d %%", qPrintable(m_label), percent);
    std::fflush(m_stream);
}
