#pragma once

#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>

// A PipeWire video node of one colour, as a compositor's screen cast offers one: frames of `size` pixels whose
// rows are `stride` bytes apart, in the SPA format given (BGRx, RGBx, ...), with a crop region whose outside is
// painted a decoy colour, 30 a second. It runs on a PipeWire thread loop of its own, on the PipeWire daemon of this
// Wayland test session. connectToDaemon() gives a connection such as the ScreenCast portal hands out. Paced
// `onRequest`, it sends a still screen's picture only when something changed, as a compositor does: one frame for
// each sendFrame(). The opening picture is the exception: a frame queued while the reader's side of the graph is
// still starting can be lost on a busy machine, so it repeats ten times a second from when a stream starts reading
// until holdStill().
class PipeWireColourSource
{
public:
    enum class Pace { steady, onRequest };

    PipeWireColourSource(std::uint32_t spaFormat, QSize size, int stride, QRect crop, QColor colour,
                         Pace pace = Pace::steady);
    ~PipeWireColourSource();
    PipeWireColourSource(const PipeWireColourSource&) = delete;
    PipeWireColourSource& operator=(const PipeWireColourSource&) = delete;

    // The node's id once the daemon made it; 0 when it did not within the time.
    std::uint32_t waitForNode(std::chrono::milliseconds timeout);
    // Frames sent from now on show `colour` inside the crop.
    void setColour(QColor colour);
    // One frame soon (paced onRequest).
    void sendFrame();
    // Ends the repeats of the opening picture (paced onRequest): call it once the reader has that picture.
    void holdStill();
    int framesSent() const;

    // A new connection to the session's PipeWire daemon ($VX_SESSION_DIR/runtime/pipewire-0); -1 on failure.
    static int connectToDaemon();

    struct State;

private:
    std::unique_ptr<State> m_state;
};
