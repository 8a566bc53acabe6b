#pragma once

// Captures for the command line, without any window of our own.
class HeadlessCaptureProviding
{
public:
    virtual ~HeadlessCaptureProviding() = default;
};
