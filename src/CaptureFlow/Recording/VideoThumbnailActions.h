#pragma once

#include <QCoroTask>

// What the buttons of a recording's thumbnail do with its movie; Close only dismisses. The presenter only calls
// them. Main thread.
class VideoThumbnailActions
{
public:
    virtual ~VideoThumbnailActions() = default;
    // True when a program took the movie; the thumbnail stays when none did.
    virtual QCoro::Task<bool> play() = 0;
    virtual void edit() = 0;
    // True when the movie was shown in a file manager or its folder opened; the thumbnail stays when not.
    virtual QCoro::Task<bool> reveal() = 0;
    virtual void saveAs() = 0;
};
