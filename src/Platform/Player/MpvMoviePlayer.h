#pragma once

#include "Platform/MoviePlayer.h"

struct mpv_handle;
struct mpv_render_context;

// The preview player over libmpv: its render API in software mode draws into our images, so no OpenGL is
// needed (the editor runs under any X server); exact seeks serve the trim handles.
class MpvMoviePlayer : public MoviePlayer
{
public:
    // Throws MediaError (moduleUnavailable) when libmpv cannot start.
    MpvMoviePlayer();
    ~MpvMoviePlayer() override;
    MpvMoviePlayer(const MpvMoviePlayer&) = delete;
    MpvMoviePlayer& operator=(const MpvMoviePlayer&) = delete;

    void setWakeUp(std::function<void()> wakeUp) override;
    void load(const QString& path) override;
    void unload() override;
    void setPaused(bool paused) override;
    void seek(double seconds) override;
    State processEvents() override;
    bool renderFrame(QImage& image) override;

private:
    static void wake(void* player);
    // The player has begun the last movie asked for and opened it.
    bool showsCurrentMovie() const;

    mpv_handle* m_handle = nullptr;
    mpv_render_context* m_render = nullptr;
    std::function<void()> m_wakeUp;
    State m_state;
    bool m_hasPicture = false;
    // A movie was opened and its first picture has not reached the renderer yet.
    bool m_awaitingPicture = false;
    // Movies asked for whose loading the player has not begun: what it reports until then is of an earlier one.
    int m_loadsNotStarted = 0;
    int64_t m_rendererDrops = 0;
    QSize m_renderedSize;
};
