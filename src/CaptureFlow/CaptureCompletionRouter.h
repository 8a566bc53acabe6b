#pragma once

#include "App/AppPreferencesSnapshot.h"
#include "CaptureFlow/CaptureCompletionActions.h"
#include "CaptureFlow/CaptureCompletionConfiguration.h"

#include <QElapsedTimer>

#include <functional>

class AppPreferences;

// Delivers one finished capture (or recording) by the completion settings. One router per completion; the work
// that outlives the routing (focus restore, sound) runs in tasks of its own that start after the synchronous
// route has returned, in the order they were scheduled, each with its own copy of what it needs. Main thread.
class CaptureCompletionRouter
{
public:
    explicit CaptureCompletionRouter(CaptureCompletionConfiguration configuration);

    const CaptureCompletionConfiguration& configuration() const { return m_configuration; }

    // The settings snapshot that decides this completion ("complete.route_policy"), with the focus restore
    // scheduled (or reported skipped).
    AppPreferencesSnapshot beginSettlement(const AppPreferences& preferences) const;
    // Plays the sound when allowed and the decision wants it; reports "complete.play_sound" either way.
    void playCompletionSound(bool allowed, const AppPreferencesSnapshot& decision) const;

    // Settlement, store (a stop ends the route there), the thumbnail when the decision shows one, finish, sound.
    template <class Payload, class Stored>
    void route(const Payload& payload, const AppPreferences& preferences, bool playsCompletionSound,
               const CaptureCompletionActions<Payload, Stored>& actions) const
    {
        const AppPreferencesSnapshot decision = beginSettlement(preferences);
        const CaptureCompletionStep<Stored> step = actions.store(payload, decision);
        if (!step)
            return;
        if (decision.showThumbnail) {
            QElapsedTimer started;
            started.start();
            actions.presentThumbnail(payload, *step, decision);
            emitEvent(QStringLiteral("complete.thumbnail_schedule"),
                      CaptureCompletionDiagnostics::duration(started) + QStringLiteral(" shown=true"));
        } else {
            emitEvent(QStringLiteral("complete.thumbnail_schedule"), CaptureCompletionDiagnostics::skipped());
        }
        actions.finish(payload, decision);
        playCompletionSound(playsCompletionSound, decision);
    }

    // Runs `work` once the current event has been handled, after the work scheduled before it.
    static void startLater(std::function<void()> work);

    void emitEvent(const QString& event, const QString& message) const;

private:
    void scheduleFocusRestore() const;

    CaptureCompletionConfiguration m_configuration;
};
