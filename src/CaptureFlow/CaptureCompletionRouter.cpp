/*
 * Settles a finished capture: takes one settings snapshot, reports it, and defers the focus
 * restore and the sound to later turns of the event loop. The route calls beginSettlement first
 * and playCompletionSound last, so the restore is queued ahead of the sound. Deferred work holds
 * copies of the configuration's parts and never touches the router, which may be gone by then.
 */
#include "CaptureFlow/CaptureCompletionRouter.h"

#include "App/AppPreferences.h"
#include "CaptureFlow/CaptureSoundPlaying.h"

#include <QCoroTask>
#include <QTimer>

CaptureCompletionRouter::CaptureCompletionRouter(CaptureCompletionConfiguration configuration)
    : m_configuration(std::move(configuration))
{
}

void CaptureCompletionRouter::startLater(std::function<void()> work)
{
    // A zero timer fires only once control is back in the event loop, so a thread without a
    // running loop would never run the work.
    QTimer::singleShot(0, std::move(work));
}

void CaptureCompletionRouter::emitEvent(const QString& event, const QString& message) const
{
    if (m_configuration.diagnostics.emitEvent)
        m_configuration.diagnostics.emitEvent(event, message);
}

AppPreferencesSnapshot CaptureCompletionRouter::beginSettlement(const AppPreferences& preferences) const
{
    QElapsedTimer started;
    started.start();
    const AppPreferencesSnapshot decision = preferences.snapshot();
    // Without a formatter the fields are empty, and the message is just the duration and a
    // trailing space.
    const QString fields = m_configuration.diagnostics.policyFields ? m_configuration.diagnostics.policyFields(decision)
                                                                    : QString();
    emitEvent(QStringLiteral("complete.route_policy"),
              CaptureCompletionDiagnostics::duration(started) + QLatin1Char(' ') + fields);
    // Queued before the store step, so the focus is given back even when storing stops the route.
    scheduleFocusRestore();
    return decision;
}

void CaptureCompletionRouter::scheduleFocusRestore() const
{
    if (m_configuration.focusRestore == CaptureFocusRestorePolicy::skip) {
        emitEvent(QStringLiteral("complete.restore_focus"), CaptureCompletionDiagnostics::skipped());
        return;
    }
    startLater([restorer = m_configuration.presentationRestorer, diagnostics = m_configuration.diagnostics] {
        // The restorer and diagnostics are passed as parameters because a coroutine keeps its
        // parameters in its own frame. Captures would live in the closure, which is destroyed
        // while the restore is still suspended.
        [](InteractiveCapturePresentationRestorer ownRestorer, CaptureCompletionDiagnostics events) -> QCoro::Task<> {
            QElapsedTimer started;
            started.start();
            // The timer spans this wait, so the reported duration covers the whole restore and not
            // just its start.
            const bool restored = co_await ownRestorer.restoreAppFocus(events.session);
            if (events.emitEvent)
                events.emitEvent(QStringLiteral("complete.restore_focus"),
                                      CaptureCompletionDiagnostics::duration(started) + QStringLiteral(" restored=")
                                          + (restored ? QStringLiteral("true") : QStringLiteral("false")));
        }(restorer, diagnostics);
    });
}

void CaptureCompletionRouter::playCompletionSound(bool allowed, const AppPreferencesSnapshot& decision) const
{
    if (!allowed || !decision.playSound) {
        emitEvent(QStringLiteral("complete.play_sound"), CaptureCompletionDiagnostics::skipped());
        return;
    }
    startLater([player = m_configuration.soundPlayer, diagnostics = m_configuration.diagnostics] {
        QElapsedTimer started;
        started.start();
        bool played = false;
        // Without a player the event is still reported, with played=false, which differs from the
        // skipped=true of a sound that was not wanted.
        if (player) {
            player->prepare();
            played = player->play();
        }
        if (diagnostics.emitEvent)
            diagnostics.emitEvent(QStringLiteral("complete.play_sound"),
                                  CaptureCompletionDiagnostics::duration(started) + QStringLiteral(" played=")
                                      + (played ? QStringLiteral("true") : QStringLiteral("false")));
    });
}
