#pragma once

class UpdaterController;

// What the tray menu asks of the running application beyond its state: the updater and the way out.
class StatusMenuApplication
{
public:
    virtual ~StatusMenuApplication() = default;

    // Made on first use (the first opening of the menu); may be null.
    virtual UpdaterController* updater() = 0;
    // The menu's Quit.
    virtual void quitAsked() = 0;
};
