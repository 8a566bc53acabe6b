#pragma once

#include <QtGlobal>

#include <unordered_map>
#include <vector>

// The informative rows of one frame, grouped by the FNV-1a hash of their signature.
struct ScrollingRowHashIndex
{
    std::unordered_map<quint64, std::vector<qint64>> rowsByHash;
};
