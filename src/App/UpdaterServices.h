#pragma once

#include <memory>

class WebDocumentReader;
struct UpdateCheckOutcome;

// What the updater needs from the application around it: a way to read the feed and a place to show what a
// check the person asked for found. Main thread only.
class UpdaterServices
{
public:
    virtual ~UpdaterServices() = default;

    // Asked only when a feed is set; a null reader offers no check.
    virtual std::unique_ptr<WebDocumentReader> makeFeedReader() = 0;
    // Shows the outcome of a check the person asked for, in front of other applications.
    virtual void showOutcome(const UpdateCheckOutcome& outcome) = 0;
};
