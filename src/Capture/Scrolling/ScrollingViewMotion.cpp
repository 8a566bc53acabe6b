/*
 * Finds the vertical shift between two frames by letting rows with matching hashes vote for
 * distances. The later rows look up their positions in an index of the earlier ones, and the
 * winning distance in each direction is then weighed against staying put.
 */
#include "Capture/Scrolling/ScrollingViewMotion.h"

#include <algorithm>
#include <unordered_map>

ScrollingViewMotion::Kind ScrollingViewMotion::between(const std::vector<quint64>& earlier,
                                                       const std::vector<quint64>& later, qint64 analysedRows)
{
    const qint64 rows = std::min({qint64(earlier.size()), qint64(later.size()), analysedRows});
    if (rows < 2)
        return Kind::undecided;
    std::unordered_map<quint64, std::vector<qint64>> earlierRows;
    earlierRows.reserve(std::size_t(rows));
    for (qint64 y = 0; y < rows; ++y)
        earlierRows[earlier[std::size_t(y)]].push_back(y);
    // votes[rows + d]: later rows that sit d rows below where the earlier frame had them (d < 0: moved up).
    std::vector<qint64> votes(std::size_t(2 * rows), 0);
    qint64 votingRows = 0;
    for (qint64 y = 0; y < rows; ++y) {
        const auto found = earlierRows.find(later[std::size_t(y)]);
        if (found == earlierRows.end() || qint64(found->second.size()) > commonRowLimit)
            continue;
        ++votingRows;
        // With 100 rows, a match from row 5 to row 12 votes at index 107, seven rows down; indexes
        // stay within 1 to 199.
        for (const qint64 from : found->second)
            ++votes[std::size_t(rows + y - from)];
    }
    qint64 downVotes = 0;
    qint64 upVotes = 0;
    for (qint64 d = 1; d < rows; ++d) {
        downVotes = std::max(downVotes, votes[std::size_t(rows + d)]);
        upVotes = std::max(upVotes, votes[std::size_t(rows - d)]);
    }
    const qint64 stayVotes = votes[std::size_t(rows)];
    // Of 80 voting rows, 70 must stay put: 70 * 8 equals 80 * 7.
    if (stayVotes >= minimumVotes && stayVotes * 8 >= votingRows * unmovedEighths)
        return Kind::unmoved;
    if (downVotes >= minimumVotes && downVotes > stayVotes && downVotes >= 2 * upVotes)
        return Kind::movedDown;
    return Kind::undecided;
}
