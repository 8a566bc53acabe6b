/*
 * Plays a movie through libmpv and draws its pictures in software into an image the caller
 * supplies. libmpv's callbacks do no more than call the wake-up function; news is read when
 * processEvents() is called, and a picture is drawn when renderFrame() is called. Both share the
 * count of loads not yet started and the flag for an awaited picture, which together keep an
 * earlier movie's news and pictures from passing for the current one's.
 */
#include "Platform/Player/MpvMoviePlayer.h"

#include "Platform/MediaError.h"

#include <QByteArray>
#include <QFile>

#include <mpv/client.h>
#include <mpv/render.h>

#include <clocale>

namespace {

// Sent along with each observed property and returned in reply_userdata, which is how
// processEvents() tells apart properties of the same format.
enum Observed : quint64 { observedPosition = 1, observedDuration, observedPause, observedEnd, observedDrops };

void setOption(mpv_handle* handle, const char* name, const char* value)
{
    mpv_set_option_string(handle, name, value);
}

}  // namespace

MpvMoviePlayer::MpvMoviePlayer()
{
    // libmpv refuses to start unless numbers are read and written the C way.
    std::setlocale(LC_NUMERIC, "C");
    m_handle = mpv_create();
    if (!m_handle)
        throw MediaError(MediaError::Kind::moduleUnavailable, QStringLiteral("libmpv could not be created"));
    // Hands the pictures to the render context made below; with another video output libmpv would
    // open a window of its own.
    setOption(m_handle, "vo", "libmpv");
    // Decoding on the CPU keeps the pictures in ordinary memory, where the software renderer can
    // read them.
    setOption(m_handle, "hwdec", "no");
    // At the end the last picture stays and the file remains open, so the end shows in
    // "eof-reached" and seeking back still works.
    setOption(m_handle, "keep-open", "yes");
    setOption(m_handle, "pause", "yes");
    // Keeps the core running without a file: before the first load() and after unload().
    setOption(m_handle, "idle", "yes");
    setOption(m_handle, "hr-seek", "yes");
    setOption(m_handle, "terminal", "no");
    // The user's own mpv settings stay out, as they could undo the options set here.
    setOption(m_handle, "config", "no");
    setOption(m_handle, "input-default-bindings", "no");
    setOption(m_handle, "input-vo-keyboard", "no");
    setOption(m_handle, "osc", "no");
    setOption(m_handle, "load-scripts", "no");
    setOption(m_handle, "ytdl", "no");
    // A machine without a usable audio device still plays the picture.
    setOption(m_handle, "audio-fallback-to-null", "yes");
    if (mpv_initialize(m_handle) < 0) {
        // A constructor that throws gets no destructor call, so each failure from here on has to
        // destroy the handle itself.
        mpv_terminate_destroy(m_handle);
        throw MediaError(MediaError::Kind::moduleUnavailable, QStringLiteral("libmpv could not start"));
    }
    mpv_render_param parameters[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (mpv_render_context_create(&m_render, m_handle, parameters) < 0) {
        mpv_terminate_destroy(m_handle);
        throw MediaError(MediaError::Kind::moduleUnavailable, QStringLiteral("libmpv has no software renderer"));
    }
    // libmpv reports each observed property once at the start and then on changes, so the state
    // fills in without being asked for.
    mpv_observe_property(m_handle, observedPosition, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(m_handle, observedDuration, "duration", MPV_FORMAT_DOUBLE);
    mpv_observe_property(m_handle, observedPause, "pause", MPV_FORMAT_FLAG);
    mpv_observe_property(m_handle, observedEnd, "eof-reached", MPV_FORMAT_FLAG);
    mpv_observe_property(m_handle, observedDrops, "frame-drop-count", MPV_FORMAT_INT64);
    mpv_set_wakeup_callback(m_handle, &MpvMoviePlayer::wake, this);
    mpv_render_context_set_update_callback(m_render, &MpvMoviePlayer::wake, this);
}

MpvMoviePlayer::~MpvMoviePlayer()
{
    // Both callbacks carry a pointer to this object, so they are taken off before anything is torn
    // down.
    mpv_render_context_set_update_callback(m_render, nullptr, nullptr);
    mpv_set_wakeup_callback(m_handle, nullptr, nullptr);
    // The render context goes first, while the core still runs.
    mpv_render_context_free(m_render);
    mpv_terminate_destroy(m_handle);
}

// Runs on whatever thread libmpv calls from, where its API must not be used: the function set by
// setWakeUp() should only arrange for the work to be done elsewhere.
void MpvMoviePlayer::wake(void* player)
{
    auto* self = static_cast<MpvMoviePlayer*>(player);
    if (self->m_wakeUp)
        self->m_wakeUp();
}

void MpvMoviePlayer::setWakeUp(std::function<void()> wakeUp)
{
    // libmpv calls back under the lock these calls take: once they return, no call of the old callback runs.
    mpv_set_wakeup_callback(m_handle, nullptr, nullptr);
    mpv_render_context_set_update_callback(m_render, nullptr, nullptr);
    m_wakeUp = std::move(wakeUp);
    mpv_set_wakeup_callback(m_handle, &MpvMoviePlayer::wake, this);
    mpv_render_context_set_update_callback(m_render, &MpvMoviePlayer::wake, this);
}

void MpvMoviePlayer::load(const QString& path)
{
    m_state = {};
    m_hasPicture = false;
    m_awaitingPicture = true;
    // Tells old news from new. After load(A) and load(B) the count is 2; A's start makes it 1, so
    // A being loaded does not yet count in showsCurrentMovie(). B's start makes it 0 and clears
    // `loaded`, which B's own loaded event then sets.
    ++m_loadsNotStarted;
    const QByteArray file = QFile::encodeName(path);
    const char* command[] = {"loadfile", file.constData(), nullptr};
    mpv_command(m_handle, command);
}

void MpvMoviePlayer::unload()
{
    const char* command[] = {"stop", nullptr};
    mpv_command(m_handle, command);
    // The count of loads not started is left alone, since start events of earlier loads may still
    // be queued.
    m_state = {};
    m_hasPicture = false;
    m_awaitingPicture = true;
}

bool MpvMoviePlayer::showsCurrentMovie() const
{
    return m_loadsNotStarted == 0 && m_state.loaded;
}

void MpvMoviePlayer::setPaused(bool paused)
{
    int flag = paused ? 1 : 0;
    mpv_set_property(m_handle, "pause", MPV_FORMAT_FLAG, &flag);
    // Set at once so that the state is right before the property change comes back through
    // processEvents().
    m_state.paused = paused;
}

void MpvMoviePlayer::seek(double seconds)
{
    // Fixed notation with a decimal point in any locale: 1.5 becomes "1.500000", never an
    // exponent.
    const QByteArray target = QByteArray::number(seconds, 'f', 6);
    const char* command[] = {"seek", target.constData(), "absolute+exact", nullptr};
    // Does not wait for the seek to finish. The position set below is the target, until the next
    // "time-pos" change replaces it.
    mpv_command_async(m_handle, 0, command);
    m_state.position = seconds;
}

MoviePlayer::State MpvMoviePlayer::processEvents()
{
    while (true) {
        // A timeout of 0 returns at once, with MPV_EVENT_NONE when the queue is empty. The event
        // and its data last only until the next call, so what is needed is copied out in this
        // round.
        const mpv_event* event = mpv_wait_event(m_handle, 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        switch (event->event_id) {
        case MPV_EVENT_FILE_LOADED:
            m_state.loaded = true;
            m_state.failure.clear();
            break;
        case MPV_EVENT_START_FILE:
            // The movie last asked for is being opened: an earlier one's news of being opened no longer counts.
            if (m_loadsNotStarted > 0 && --m_loadsNotStarted == 0)
                m_state.loaded = false;
            break;
        case MPV_EVENT_END_FILE: {
            const auto* end = static_cast<const mpv_event_end_file*>(event->data);
            // Only an error changes the state: a file ended by "stop" or by another load is no
            // failure.
            if (end && end->reason == MPV_END_FILE_REASON_ERROR) {
                m_state.loaded = false;
                m_state.failure = QString::fromUtf8(mpv_error_string(end->error));
            }
            break;
        }
        case MPV_EVENT_PROPERTY_CHANGE: {
            const auto* property = static_cast<const mpv_event_property*>(event->data);
            // A property without a value at the moment, such as the position with no file open,
            // comes without data; the last known value stays.
            if (!property->data)
                break;
            if (property->format == MPV_FORMAT_INT64 && event->reply_userdata == observedDrops) {
                // A picture not taken within the renderer's wait becomes its current one unannounced, counted as
                // dropped: the new movie's first picture may have come that way.
                const int64_t drops = *static_cast<const int64_t*>(property->data);
                // Only a rise counts: from 0 to 1 a picture was dropped, while from 5 to 0 the
                // counter merely began again. The last count is kept even while another movie is
                // showing, so that its drops are not taken for the new one's.
                if (drops > m_rendererDrops && showsCurrentMovie())
                    m_awaitingPicture = false;
                m_rendererDrops = drops;
            } else if (property->format == MPV_FORMAT_DOUBLE) {
                const double value = *static_cast<const double*>(property->data);
                if (event->reply_userdata == observedPosition)
                    m_state.position = value;
                else if (event->reply_userdata == observedDuration)
                    m_state.duration = value;
            } else if (property->format == MPV_FORMAT_FLAG) {
                // libmpv passes a flag as an int, so it is read as one and not as a bool.
                const bool value = *static_cast<const int*>(property->data) != 0;
                if (event->reply_userdata == observedPause)
                    m_state.paused = value;
                else if (event->reply_userdata == observedEnd)
                    m_state.ended = value;
            }
            break;
        }
        default:
            break;
        }
    }
    return m_state;
}

// Returns true when the image was written to, and false when it can stay as it is or could not be
// drawn. While a new movie's first picture is awaited the image is filled with black; after that
// it is drawn only when there is something new to show.
bool MpvMoviePlayer::renderFrame(QImage& image)
{
    const uint64_t flags = mpv_render_context_update(m_render);
    if (image.isNull() || image.format() != QImage::Format_RGB32)
        return false;
    // The renderer keeps the last movie's picture until the next movie's first one comes (for a movie of the same
    // size), and draws it again on request (a redraw): until a new picture of the current movie waits, the picture
    // is black. What waits meanwhile is taken without being drawn, or the renderer would count it as dropped.
    if (m_awaitingPicture && (flags & MPV_RENDER_UPDATE_FRAME)) {
        mpv_render_frame_info next {};
        mpv_render_param info {MPV_RENDER_PARAM_NEXT_FRAME_INFO, &next};
        // A redraw repeats an old picture, so it does not end the wait, and neither does a picture
        // that comes before the current movie is loaded.
        const bool newPicture = showsCurrentMovie() && mpv_render_context_get_info(m_render, info) >= 0
            && (next.flags & MPV_RENDER_FRAME_INFO_PRESENT) && !(next.flags & MPV_RENDER_FRAME_INFO_REDRAW);
        if (newPicture) {
            m_awaitingPicture = false;
        } else {
            int skip = 1;
            // Rendering otherwise waits for the picture's display time, which would hold up the
            // caller for something never shown.
            int block = 0;
            mpv_render_param taken[] = {
                {MPV_RENDER_PARAM_SKIP_RENDERING, &skip},
                {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
                {MPV_RENDER_PARAM_INVALID, nullptr},
            };
            mpv_render_context_render(m_render, taken);
        }
    }
    if (m_awaitingPicture) {
        image.fill(Qt::black);
        // Makes the next call after the wait draw even without a new-frame flag, as needed when a
        // dropped picture ended the wait in processEvents().
        m_hasPicture = false;
        return true;
    }
    // A changed size needs drawing even without a new frame: a paused movie whose image grows from
    // 640x360 to 1280x720 is drawn again.
    if (!(flags & MPV_RENDER_UPDATE_FRAME) && m_hasPicture && image.size() == m_renderedSize)
        return false;
    int size[] = {image.width(), image.height()};
    size_t stride = size_t(image.bytesPerLine());
    // Matches Format_RGB32 on a little-endian machine: blue, green, red, then an unused byte.
    char format[] = "bgr0";
    mpv_render_param parameters[] = {
        {MPV_RENDER_PARAM_SW_SIZE, size},
        {MPV_RENDER_PARAM_SW_FORMAT, format},
        {MPV_RENDER_PARAM_SW_STRIDE, &stride},
        {MPV_RENDER_PARAM_SW_POINTER, image.bits()},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (mpv_render_context_render(m_render, parameters) < 0)
        return false;
    m_hasPicture = true;
    m_renderedSize = image.size();
    return true;
}

// The C linkage keeps the name plain, so it can be looked up as a string, as
// PlatformModule::resolve() does. A MediaError becomes a null result, with its reason in `failure`
// if that is given; otherwise the caller owns the new player.
extern "C" Q_DECL_EXPORT MoviePlayer* vellumix_create_movie_player(QString* failure)
{
    try {
        return new MpvMoviePlayer;
    } catch (const MediaError& error) {
        if (failure)
            *failure = error.reason();
        return nullptr;
    }
}
