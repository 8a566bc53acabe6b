#pragma once

#include "Capture/AgentTargetList.h"

#include <QString>

#include <variant>

// How the asynchronous target listing of the command line ended: the list, or the message of what failed.
struct TargetsOutcome
{
    struct Failure
    {
        QString message;
    };

    std::variant<AgentTargetList, Failure> value;
};
