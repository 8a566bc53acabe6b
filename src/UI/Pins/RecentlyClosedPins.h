#pragma once

// The pins the user closed lately, as the tray menu offers them back.
class RecentlyClosedPins
{
public:
    virtual ~RecentlyClosedPins() = default;

    virtual bool hasRecentlyClosedPin() const = 0;
    // Reopens the one closed last; nothing when there is none.
    virtual void restoreRecentlyClosedPin() = 0;
};
