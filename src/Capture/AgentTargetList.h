#pragma once

#include <QString>

#include <vector>

// The displays and windows the agent command line offers as capture targets.
struct AgentTargetList {
    struct Display {
        int index = -1;  // position in the screen list ("--display"), -1 when no screen has this identifier
        quint32 displayID = 0;
        int width = 0;   // points
        int height = 0;
        bool operator==(const Display&) const = default;
    };
    struct Window {
        quint32 windowID = 0;
        QString app;
        QString title;
        int x = 0;       // points, top-left space, truncated toward zero
        int y = 0;
        int width = 0;
        int height = 0;
        bool operator==(const Window&) const = default;
    };

    std::vector<Display> displays;
    std::vector<Window> windows;
};
