#include "UI/ApplicationQuit.h"

#include "Platform/LogCategories.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>

ApplicationQuit::ApplicationQuit(QObject* parent, std::chrono::milliseconds bound)
    : QObject(parent)
{
    m_bound.setSingleShot(true);
    m_bound.setInterval(bound);
    connect(&m_bound, &QTimer::timeout, this, [this] {
        qCWarning(lcApp) << "Quitting before the editors finished keeping their work";
        finish();
    });
}

void ApplicationQuit::addStep(Step step)
{
    m_steps.push_back(std::move(step));
}

void ApplicationQuit::request(Kind kind)
{
    if (m_underway && (m_kind == Kind::unattended || kind == Kind::asked))
        return;
    m_underway = true;
    m_kind = kind;
    ++m_generation;
    if (kind == Kind::unattended)
        m_bound.start();
    // On a turn of its own: a question must not run inside the tray menu's or a signal handler's call chain.
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(this, [this, generation] {
        if (m_underway && m_generation == generation)
            runStep(0);
    }, Qt::QueuedConnection);
}

void ApplicationQuit::runStep(std::size_t index)
{
    if (index >= m_steps.size()) {
        finish();
        return;
    }
    const quint64 generation = m_generation;
    const QPointer<ApplicationQuit> self(this);
    m_steps[index](m_kind, [self, generation, index](bool proceed) {
        // An answer to a quit that was cancelled, or taken over by an unattended one, comes too late.
        if (!self || !self->m_underway || self->m_generation != generation)
            return;
        if (!proceed && self->m_kind == Kind::asked) {
            self->m_underway = false;
            emit self->cancelled();
            return;
        }
        // The next step in a turn of its own: a step may answer from inside the previous one's call chain.
        QMetaObject::invokeMethod(self, [self, generation, index] {
            if (self && self->m_underway && self->m_generation == generation)
                self->runStep(index + 1);
        }, Qt::QueuedConnection);
    });
}

void ApplicationQuit::finish()
{
    if (!m_underway)
        return;
    m_bound.stop();
    ++m_generation;
    const Kind kind = m_kind;
    QCoreApplication::quit();
    // Still here on the next turn: a window refused to close. An asked quit ends there; nobody can answer an
    // unattended one, so the loop ends without asking the windows again.
    QTimer::singleShot(0, this, [this, kind] {
        if (kind == Kind::unattended)
            QCoreApplication::exit(0);
        else
            m_underway = false;
    });
}
