/*
 * Connects the recording flow to the desktop: one object implements the interfaces that the flow
 * and its session call back into, and passes those calls on to the platform, the media module, the
 * worker pools or the editor. The constructor fills one record of flow parts with pointers to
 * itself and to the parts it was given. Every controller is built from that record, so they share
 * the thumbnail presenter and the completion sound. The editor and the answer wait arrive later
 * through setters and are read at the moment of use.
 */
#include "UI/Recording/RecordingServices.h"

#include "App/AppPreferences.h"
#include "App/AppState.h"
#include "Capture/Recording/DisplayScreenRecordingSource.h"
#include "Capture/Recording/MovieRecordingFileWriter.h"
#include "Capture/Recording/SoundServerMicrophoneSource.h"
#include "Capture/Screens.h"
#include "Capture/WindowTargetResolver.h"
#include "CaptureFlow/CaptureCuePlayer.h"
#include "Platform/CanberraEventSound.h"
#include "Platform/DefaultHandlerLookup.h"
#include "Platform/DefaultHandlerOpener.h"
#include "Platform/FileManagerReveal.h"
#include "Platform/LogCategories.h"
#include "Platform/MediaModule.h"
#include "Platform/PlatformBackend.h"
#include "Platform/ScreenGrabber.h"
#include "Platform/PlatformCaptureError.h"
#include "UI/Overlay/OwnWindowsWithdrawal.h"
#include "UI/Recording/RecordingChromeWindows.h"
#include "UI/Recording/RecordingSavePanel.h"
#include "UI/Recording/VideoThumbnailPresenter.h"
#include "Utilities/AlertPresenting.h"
#include "Utilities/L10n.h"
#include "Utilities/WorkerPools.h"

#include <QPointer>

#include <chrono>

namespace {

// Answers false for the outcome `failed` alone; any other outcome counts as the movie having been
// taken. The path is a by-value parameter because the coroutine still needs it for the warning
// after its suspension, when a reference could dangle. `alerts` is a plain pointer and has to stay
// valid until the coroutine ends.
QCoro::Task<bool> revealRecording(QString path, AlertPresenting* alerts)
{
    // Named first: g++ 12 mishandles a task awaited inside a larger expression.
    QCoro::Task<FileManagerReveal::Outcome> revealing = FileManagerReveal::reveal(path);
    const FileManagerReveal::Outcome outcome = co_await std::move(revealing);
    if (outcome != FileManagerReveal::Outcome::failed)
        co_return true;
    qCWarning(lcCapture).noquote() << "No file manager showed" << path;
    // As for Play: nothing to answer, the thumbnail's other buttons stay usable while it shows.
    if (alerts)
        alerts->showNonBlockingWarning(L10n::tr("Vellumix"), L10n::tr("No file manager could show %1.", {path}));
    co_return false;
}

// xdg-open fails only after trying every handler it knows, which takes seconds on a busy machine (as for
// Reveal); one still running after this has started a player in the foreground (desktops without an opener of
// their own).
constexpr std::chrono::seconds playerVerdictPatience {25};

// Works in two steps: it first asks whether the desktop has no program for the file, and tries to
// open it when there is one. `opened` stays false when the lookup finds no program, so that case
// and a failed opening share the one warning below. As in revealRecording, the path is held by
// value across the suspensions.
QCoro::Task<bool> playRecording(QString path, AlertPresenting* alerts)
{
    // Where the desktop names no player, the person is told at once rather than after every fallback failed.
    QCoro::Task<bool> lookingUp = DefaultHandlerLookup::noProgramFor(path);
    bool opened = false;
    if (!co_await std::move(lookingUp)) {
        QCoro::Task<bool> opening = DefaultHandlerOpener::open(path, playerVerdictPatience);
        opened = co_await std::move(opening);
    }
    if (!opened) {
        qCWarning(lcCapture).noquote() << "No player opened" << path;
        // Nothing to answer: the thumbnail and the other windows stay usable while it shows.
        if (alerts)
            alerts->showNonBlockingWarning(L10n::tr("Vellumix"), L10n::tr("No program could play %1.", {path}));
    }
    co_return opened;
}

}  // namespace

RecordingServices::RecordingServices(Parts parts, QObject* parent)
    : QObject(parent)
    , m_parts(parts)
    , m_thumbnails(new VideoThumbnailPresenter(parts.screens, &parts.platform, this))
{
    // `parts` is a by-value parameter, but its members, apart from `media`, are references. The
    // addresses taken here are therefore those of the caller's objects and stay valid after the
    // constructor returns.
    RecordingFlowController::Parts& flow = m_flowParts;
    flow.areaSelector = &parts.areaSelector;
    flow.preferences = &parts.preferences;
    // `this` converts to a different base class at each such assignment. These pointers are why a
    // controller must not outlive the services.
    flow.desktop = this;
    flow.media = this;
    flow.thumbnailPresenter = m_thumbnails;
    flow.alerts = &parts.alerts;
    const auto sound = std::make_shared<CaptureCuePlayer>(
        std::make_unique<CanberraEventSound>(CaptureCuePlayer::screenCaptureSound));
    // Connected to the sound server at its first sound, not at start-up: a tray at rest holds no such connection.
    flow.completionSoundPlayer = sound;

    RecordingSession::Dependencies& session = flow.session;
    session.environment = this;
    session.alerts = &parts.alerts;
    session.pool = &parts.pools.userInitiated();
    // The reader below captures a plain pointer, not a share of the module. m_parts.media keeps
    // the module alive as long as these services exist, which covers every controller made from
    // them.
    MediaModule* media = parts.media.get();
    session.posterFrameReader = [media](const QString& path) { return media->firstVideoFrame(path); };

    flow.movieActions = this;
}

RecordingServices::~RecordingServices() = default;

// Can be called repeatedly: each call hands over the same parts, while the owner is moved into the
// new controller.
std::unique_ptr<RecordingFlowController> RecordingServices::makeController(std::unique_ptr<RecordingFlowOwner> owner)
{
    return std::make_unique<RecordingFlowController>(m_flowParts, std::move(owner));
}

bool RecordingServices::screenRecordingGranted() const
{
    return m_parts.platform.screenRecordingGranted();
}

// The platform's text is translated here, so callers get it ready to show. No reason stays no
// reason.
std::optional<QString> RecordingServices::screenRecordingUnavailableReason() const
{
    const std::optional<QString> reason = m_parts.platform.screenRecordingUnavailableReason();
    return reason ? std::optional<QString>(L10n::translated(*reason)) : std::nullopt;
}

std::optional<quint64> RecordingServices::activeWindow() const
{
    return m_parts.platform.activeWindow();
}

void RecordingServices::activateWindow(quint64 window)
{
    m_parts.platform.requestWindowActivation(window);
}

QCoro::Task<> RecordingServices::activeWindowChange(std::chrono::milliseconds bound)
{
    return m_parts.platform.activeWindowChange(bound);
}

// Resolves the point against the window list as it is at the time of the call. A target whose
// window ID is 0 is treated like no target, so a returned ID is never 0.
std::optional<quint64> RecordingServices::windowAt(const QPointF& point) const
{
    const std::optional<WindowTargetResolver::RunningApplication> target =
        WindowTargetResolver::application(point, m_parts.platform.windowList(), m_parts.screens);
    if (!target || target->windowID == 0)
        return std::nullopt;
    return target->windowID;
}

QCoro::Task<std::function<void()>> RecordingServices::withdrawOwnWindows(QRect regionInRoot)
{
    return OwnWindowsWithdrawal::withdrawOverlapping(m_parts.platform, m_parts.pools.userInitiated(), regionInRoot);
}

std::shared_ptr<ScreenRecordingSource> RecordingServices::makeScreenSource(const Screen& screen, const QRectF& selectionFrame,
                                                                           const RecordingConfiguration& configuration)
{
    auto source = std::make_shared<DisplayScreenRecordingSource>(m_parts.platform, m_parts.screens, screen,
                                                                 selectionFrame, configuration.frameRate,
                                                                 configuration.showsCursor);
    // Read when the source is made: a wait set later reaches the sources made after it, not this
    // one. It is null until setDesktopAnswerWait has been called.
    source->setDesktopAnswerWait(m_answerWait);
    return source;
}

std::shared_ptr<MicrophoneSource> RecordingServices::makeMicrophoneSource()
{
    return std::make_shared<SoundServerMicrophoneSource>(*m_parts.media);
}

// The frame rate comes from the same configuration field as in makeScreenSource, so the stream and
// the file agree on it when both calls are given the same configuration.
std::shared_ptr<RecordingFileWriting> RecordingServices::makeFileWriter(const QString& filePath, QSize videoSize,
                                                                        const RecordingConfiguration& configuration,
                                                                        bool includesMicrophone)
{
    return std::make_shared<MovieRecordingFileWriter>(*m_parts.media, filePath, videoSize, configuration.frameRate,
                                                      includesMicrophone);
}

QCoro::Task<MicrophoneAccess> RecordingServices::microphoneAccess()
{
    return SoundServerMicrophoneSource::access(*m_parts.media, m_parts.pools.userInitiated());
}

// The chrome gets the address of the shared presence object, which belongs to the caller of the
// constructor and has to outlive the chrome.
std::unique_ptr<RecordingChrome> RecordingServices::makeChrome()
{
    return std::make_unique<RecordingChromeWindows>(WindowPlacement(m_parts.platform), &m_parts.recordedArea);
}

// Returns at once. The job captures its own share of the module and not `this`, so the module
// stays alive even if the services are destroyed while the worker is still loading.
void RecordingServices::prepareMedia()
{
    // Loading FFmpeg and the sound server's library takes a moment on a first recording: done while the area is
    // being selected.
    m_parts.pools.userInitiated().start([module = m_parts.media] { module->prepare(); });
}

// The answer tells whether a player took the movie. When it is false, the user has already been
// warned.
QCoro::Task<bool> RecordingServices::playMovie(QString filePath)
{
    return playRecording(std::move(filePath), &m_parts.alerts);
}

QCoro::Task<bool> RecordingServices::revealMovie(QString filePath)
{
    return revealRecording(std::move(filePath), &m_parts.alerts);
}

// The copy runs on the file-writing pool, not on the user-initiated one that the other jobs of
// this class use.
QCoro::Task<std::optional<QString>> RecordingServices::saveRecordingCopy(QString filePath)
{
    return RecordingSavePanel::saveAsCopy(std::move(filePath), m_parts.pools.fileWriting(), m_parts.alerts);
}

// `completion` is passed on to the editor. Without an editor a warning is logged and `completion`
// is not called, so a caller must not depend on it running.
void RecordingServices::openVideoEditor(const RecordingResult& result, std::function<void(const RecordingResult&)> completion)
{
    if (m_videoEditor) {
        m_videoEditor->presentVideoEditor(result, std::move(completion));
        return;
    }
    qCWarning(lcCapture) << "Editing a recording was asked for, but no video editor is connected";
}
