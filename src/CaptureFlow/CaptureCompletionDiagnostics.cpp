/*
 * Builds the event texts for a completion's timeline. The two factories pair a sink with a
 * formatter for the settings, one for screenshots and one for recordings, and the router later
 * calls both; only the screenshot variant carries a session.
 */
#include "CaptureFlow/CaptureCompletionDiagnostics.h"

namespace {

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

}  // namespace

CaptureCompletionDiagnostics CaptureCompletionDiagnostics::capture(const CaptureSession& session, Sink sink)
{
    CaptureCompletionDiagnostics diagnostics;
    diagnostics.session = session;
    diagnostics.emitEvent = std::move(sink);
    // Captures nothing and reads only its argument, so copies of the diagnostics can outlive this
    // call. Any format other than jpeg is written as png.
    diagnostics.policyFields = [](const AppPreferencesSnapshot& decision) {
        return QStringLiteral("play_sound=%1 auto_copy=%2 show_thumbnail=%3 open_annotate=%4 format=%5")
            .arg(flag(decision.playSound), flag(decision.autoCopyToClipboard), flag(decision.showThumbnail),
                 flag(decision.openAnnotationEditorAfterCapture),
                 decision.defaultImageFormat == ImageFormatPreference::jpeg ? QStringLiteral("jpeg")
                                                                           : QStringLiteral("png"));
    };
    return diagnostics;
}

CaptureCompletionDiagnostics CaptureCompletionDiagnostics::recording(const QString& id, Sink sink)
{
    Q_UNUSED(id);
    CaptureCompletionDiagnostics diagnostics;
    diagnostics.emitEvent = std::move(sink);
    diagnostics.policyFields = [](const AppPreferencesSnapshot& decision) {
        return QStringLiteral("play_sound=%1 show_thumbnail=%2").arg(flag(decision.playSound), flag(decision.showThumbnail));
    };
    return diagnostics;
}

QString CaptureCompletionDiagnostics::duration(const QElapsedTimer& start)
{
    // A timer that was never started counts as 0 ms, since elapsed() is meaningful only on a valid
    // one.
    const qint64 elapsed = start.isValid() ? start.elapsed() : 0;
    return QStringLiteral("duration_ms=%1").arg(elapsed < 0 ? 0 : elapsed);
}
