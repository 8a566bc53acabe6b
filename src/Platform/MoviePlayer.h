#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

// Plays one movie at a time for a preview: the picture is drawn on request into an image by the player's
// software renderer, the sound goes to the sound server (none, silently, where there is no server). Made and
// used on the main thread; only the wake-up callback comes from the player's own threads.
class MoviePlayer
{
public:
    struct State
    {
        bool loaded = false;   // a movie is open and its length known
        bool paused = true;
        bool ended = false;    // playback reached the end and rests there
        double position = 0;   // seconds
        double duration = 0;   // seconds
        QString failure;       // why the last movie could not be opened; empty otherwise
    };

    virtual ~MoviePlayer();

    // The player made by the module `libvx_player.so` (libmpv), loaded on first use. Throws MediaError
    // (moduleUnavailable) when it cannot be loaded or the library cannot start.
    static std::unique_ptr<MoviePlayer> create();

    // Called from any thread when a new picture or news of the state waits: the owner then calls
    // processEvents() and renderFrame() on the main thread.
    virtual void setWakeUp(std::function<void()> wakeUp) = 0;
    // Opens the movie paused at its start; played to the end it pauses there instead of closing.
    virtual void load(const QString& path) = 0;
    virtual void unload() = 0;
    virtual void setPaused(bool paused) = 0;
    // Shows exactly the frame at `seconds`, not the key frame before it.
    virtual void seek(double seconds) = 0;
    // Takes in what the player reported since the last call.
    virtual State processEvents() = 0;
    // Draws the current picture into `image` (Format_RGB32), fitted and centred on black; false when the
    // picture has not changed since the last call.
    virtual bool renderFrame(QImage& image) = 0;
};
