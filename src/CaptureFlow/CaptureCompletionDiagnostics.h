#pragma once

#include "App/AppPreferencesSnapshot.h"
#include "Capture/CaptureSession.h"

#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <optional>

// The timeline of one completion: events such as "complete.play_sound" with messages such as
// "duration_ms=3 played=true", handed to a sink. The application's sink discards them; tests read them.
struct CaptureCompletionDiagnostics
{
    using Sink = std::function<void(const QString& event, const QString& message)>;

    std::optional<CaptureSession> session;  // none for a recording
    Sink emitEvent;
    // The settings decision as the "complete.route_policy" event writes it.
    std::function<QString(const AppPreferencesSnapshot&)> policyFields;

    static void discard(const QString&, const QString&) {}

    // "play_sound=b auto_copy=b show_thumbnail=b open_annotate=b format=png|jpeg".
    static CaptureCompletionDiagnostics capture(const CaptureSession& session, Sink sink = discard);
    // "play_sound=b show_thumbnail=b".
    static CaptureCompletionDiagnostics recording(const QString& id, Sink sink = discard);

    // "duration_ms=" and the whole milliseconds since `start`, truncated, never negative.
    static QString duration(const QElapsedTimer& start);
    static QString skipped() { return QStringLiteral("duration_ms=0 skipped=true"); }
};
