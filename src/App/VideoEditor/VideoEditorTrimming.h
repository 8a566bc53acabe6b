#pragma once

#include <functional>
#include <optional>

// The preview's trimming handles as the editor's controller drives them.
class VideoEditorTrimming
{
public:
    // The points the person chose, seconds; a point left unset keeps the movie's own end.
    struct Choice
    {
        std::optional<double> start;
        std::optional<double> end;
    };

    virtual ~VideoEditorTrimming() = default;

    // Shows the handles at `start` and `end` of a movie of `duration` seconds. `moved` runs with both points
    // whenever a handle moves; `done` runs once when the person leaves them: with the choice after OK, with
    // nothing after Cancel.
    virtual void beginTrimming(double start, double end, double duration, std::function<void(Choice)> moved,
                               std::function<void(std::optional<Choice>)> done) = 0;
};
