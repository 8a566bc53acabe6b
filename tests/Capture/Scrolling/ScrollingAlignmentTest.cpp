/*
 * Checks, on generated pages, how two frames of a scrolling view are lined up. The search side
 * proposes an alignment, a leading inset and an overlap in rows, with a score where lower is
 * better; the verifier then decides whether that proposal is trusted, ambiguous or contradicted.
 * Most image tests cut both frames from one page at known row offsets, so the right overlap
 * follows by arithmetic. The first tests pin the numeric rules without real matching, the middle
 * ones run the search, and the last ones run the verifier. The tests share no state, so each can
 * run alone.
 */
#include "Capture/Scrolling/ScrollingAlignmentSearch.h"
#include "Capture/Scrolling/ScrollingAlignmentVerifier.h"

#include "support/ScrollingPageFixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace ScrollingPageFixtures;
using Trust = ScrollingAlignmentVerifier::Trust;

ScrollingFrameRaster rasterOf(const QImage& frame)
{
    return ScrollingFrameRaster(frame);
}

}  // namespace

TEST(ScrollingAlignmentTest, BoundsFollowTheFrameHeights)
{
    struct Case
    {
        qint64 height;
        qint64 minimumOverlap;
        qint64 largestInset;
    };
    // The heights sit on both sides of the limits: the expected overlap is an eighth of the height
    // but at least 32 (200 / 8 = 25 gives 32, 400 / 8 = 50), and the expected inset is a quarter
    // of it but at most 160 (1000 / 4 = 250 gives 160).
    for (const Case& c : {Case{64, 32, 16}, Case{200, 32, 50}, Case{400, 50, 100}, Case{1000, 125, 160}}) {
        const QImage page = noisePage(40, int(c.height), 5);
        const auto bounds = ScrollingAlignmentSearch::Bounds::between(rasterOf(page), rasterOf(page));
        EXPECT_EQ(bounds.minimumOverlap, c.minimumOverlap) << c.height;
        EXPECT_EQ(bounds.largestLeadingInset, c.largestInset) << c.height;
        // One row short of the full height, so an unscrolled view is not among the overlaps.
        EXPECT_EQ(bounds.largestOverlap(0), c.height - 1);
    }
}

TEST(ScrollingAlignmentTest, DecisiveVotesNeedEightAndTwiceTheRunnerUp)
{
    struct Case
    {
        qint64 top;
        qint64 second;
        bool decisive;
    };
    // Both conditions are tested at their edge: 8 against 4 is exactly twice and passes, while 7
    // fails even with no runner-up.
    for (const Case& c : {Case{8, 4, true}, Case{8, 5, false}, Case{8, 0, true}, Case{7, 0, false},
                          Case{20, 10, true}, Case{20, 11, false}})
        EXPECT_EQ(ScrollingAlignmentSearch::isDecisiveVote(c.top, c.second), c.decisive) << c.top << " vs " << c.second;
}

TEST(ScrollingAlignmentTest, OverlapSequencesAndInsets)
{
    using V = std::vector<qint64>;
    // Overlaps run from the largest down in steps of 8 and stop at 36, because 28 would fall below
    // the minimum of 32.
    EXPECT_EQ(ScrollingAlignmentSearch::overlapSequence({}, std::nullopt, 32, 60, 8), (V{60, 52, 44, 36}));
    // A step of 0 counts as 1; taken literally it would never get past 34.
    EXPECT_EQ(ScrollingAlignmentSearch::overlapSequence({}, std::nullopt, 32, 34, 0), (V{34, 33, 32}));
    EXPECT_TRUE(ScrollingAlignmentSearch::overlapSequence({}, std::nullopt, 32, 31, 1).empty());
    // Two rows either side of 40 and 43 give 38 to 42 and 41 to 45; the merged result holds each
    // overlap once and is cut at the maximum of 44.
    EXPECT_EQ(ScrollingAlignmentSearch::overlapSequence({40, 43}, 2, 32, 44, 1), (V{44, 43, 42, 41, 40, 39, 38}));
    // Inset 0 is in the result though the input lacks it, and 200 is brought down to the limit of
    // 100 rather than dropped.
    EXPECT_EQ(ScrollingAlignmentSearch::deduplicatedSortedInsets({9, -3, 4, 4, 200}, 100), (V{0, 4, 9, 100}));
}

TEST(ScrollingAlignmentTest, TiesPreferTheLargerOverlapThenTheSmallerInset)
{
    const ScrollingCaptureAlignmentCandidate a{{4, 100}, 2.0};
    const ScrollingCaptureAlignmentCandidate b{{0, 90}, 2.0};
    const ScrollingCaptureAlignmentCandidate c{{0, 100}, 2.0};
    // The worst inset and overlap of the four, yet it wins: the score is compared first, and the
    // other two only break ties.
    const ScrollingCaptureAlignmentCandidate d{{9, 10}, 1.0};
    EXPECT_TRUE(a.isBetterThan(b));
    EXPECT_TRUE(c.isBetterThan(a));
    EXPECT_TRUE(d.isBetterThan(c));
}

TEST(ScrollingAlignmentTest, VotingPlacesAScrolledFrameExactly)
{
    const QImage page = noisePage(300, 1200, 6);
    const auto previous = rasterOf(frameAt(page, 0, 400));
    const auto current = rasterOf(frameAt(page, 57, 400));
    const auto bounds = ScrollingAlignmentSearch::Bounds::between(previous, current);
    const auto voted = ScrollingAlignmentSearch::bestVotedDeltaCandidate(previous, current,
                                                                         previous.makeRowHashIndex(), 12, bounds);
    ASSERT_TRUE(voted);
    EXPECT_TRUE(voted->isDecisive);
    // The view moved 57 of 400 rows, which leaves 343 shared.
    EXPECT_EQ(voted->candidate.alignment, (ScrollingCaptureAlignment{0, 343}));
    EXPECT_EQ(voted->candidate.score, 0.0);
}

TEST(ScrollingAlignmentTest, FramesOfDifferentHeightsAreFoundByTheSearches)
{
    const QImage page = noisePage(300, 1200, 7);
    const auto previous = rasterOf(frameAt(page, 0, 400));
    const auto current = rasterOf(frameAt(page, 61, 380));
    const auto index = previous.makeRowHashIndex();
    // Voting yields no candidate for frames of 400 and 380 rows, so what is found below comes from
    // the other searches.
    EXPECT_FALSE(ScrollingAlignmentSearch::bestVotedDeltaCandidate(
        previous, current, index, 12, ScrollingAlignmentSearch::Bounds::between(previous, current)));
    // Without a previous alignment and without the exhaustive search nothing can place the frame.
    EXPECT_FALSE(ScrollingAlignmentSearch::bestAlignmentCandidate(previous, current, index, 12, std::nullopt, false));
    const auto found = ScrollingAlignmentSearch::bestAlignmentCandidate(previous, current, index, 12, std::nullopt, true);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->score, 0.0);
    // C's rows from the inset show P's rows from 61 + inset on, up to P's bottom.
    EXPECT_EQ(found->alignment, (ScrollingCaptureAlignment{0, 339}));
    // Around a close previous alignment the local search finds it too.
    const auto local = ScrollingAlignmentSearch::bestAlignmentCandidate(previous, current, index, 12,
                                                                        ScrollingCaptureAlignment{0, 330}, false);
    // The previous overlap of 330 is 9 rows from the right one, near enough for the local search
    // although the exhaustive one is off.
    ASSERT_TRUE(local);
    EXPECT_EQ(local->alignment, (ScrollingCaptureAlignment{0, 339}));
}

TEST(ScrollingAlignmentTest, UnrelatedFramesGetNoCandidate)
{
    // Both frames have the same size and differ only in the last argument of noisePage; even the
    // exhaustive search must return nothing rather than its least bad match.
    const auto previous = rasterOf(noisePage(300, 400, 8));
    const auto current = rasterOf(noisePage(300, 400, 9));
    EXPECT_FALSE(ScrollingAlignmentSearch::bestAlignmentCandidate(previous, current, previous.makeRowHashIndex(), 12,
                                                                  std::nullopt, true));
}

TEST(ScrollingAlignmentTest, CompetingOverlapsKeepTheirDistance)
{
    const auto competitors = ScrollingAlignmentVerifier::competingOverlaps(500, 125, 999);
    ASSERT_FALSE(competitors.empty());
    EXPECT_EQ(competitors.front(), 125);
    EXPECT_EQ(competitors.back(), 999);
    EXPECT_EQ(std::count_if(competitors.begin(), competitors.end(),
                            [](qint64 o) { return o > 500 - 109 && o < 500 + 109; }),
              0);  // separation (999 - 125) / 8 = 109
    // 391 is 500 - 109, so an overlap exactly at the separation still competes.
    EXPECT_NE(std::find(competitors.begin(), competitors.end(), 391), competitors.end());
    // A narrow range still keeps 24 rows apart: 32...36 and 84...100.
    EXPECT_EQ(ScrollingAlignmentVerifier::competingOverlaps(60, 32, 100).size(), 22u);
    // The only overlap in the range is the chosen one, which cannot compete with itself.
    EXPECT_TRUE(ScrollingAlignmentVerifier::competingOverlaps(40, 40, 40).empty());
}

TEST(ScrollingAlignmentTest, VerifierTrustsAUniqueMatchAndRefusesPeriodicContent)
{
    const QImage page = noisePage(300, 1200, 10);
    const auto previous = rasterOf(frameAt(page, 0, 400));
    const auto current = rasterOf(frameAt(page, 50, 400));
    EXPECT_EQ(ScrollingAlignmentVerifier().trust({0, 350}, 0.0, previous, current), Trust::trusted);

    const QImage periodic = periodicPage(300, 1200, 20, 11);
    const auto periodicPrevious = rasterOf(frameAt(periodic, 0, 400));
    const auto periodicCurrent = rasterOf(frameAt(periodic, 60, 400));
    // The score of 0.0 is as good as in the trusted case above; repeating rows let other overlaps
    // match too, so a perfect score alone does not earn trust.
    EXPECT_EQ(ScrollingAlignmentVerifier().trust({0, 340}, 0.0, periodicPrevious, periodicCurrent), Trust::ambiguous);

    // An unusable score with no measurable competitor: flat frames have no informative rows.
    QImage flat(300, 400, QImage::Format_RGB32);
    flat.fill(qRgb(200, 200, 200));
    EXPECT_EQ(ScrollingAlignmentVerifier().trust({0, 340}, ScrollingFrameRaster::unusableScore, rasterOf(flat),
                                                 rasterOf(flat)),
              Trust::ambiguous);
}

TEST(ScrollingAlignmentTest, ABandThatPrefersAnotherOverlapContradicts)
{
    // The right quarter of the region is a sidebar that scrolls 150 rows while the page scrolls 40.
    const QImage page = noisePage(320, 1200, 12);
    const QImage sidebar = noisePage(320, 1200, 13);
    const int split = 225;  // left of the last band's first sampled column
    const auto previous = rasterOf(splitFrameAt(page, 0, sidebar, 0, split, 400));
    const auto current = rasterOf(splitFrameAt(page, 40, sidebar, 150, split, 400));
    const ScrollingCaptureAlignment alignment{0, 360};
    // Measured rather than given as 0.0, because the sidebar does not line up at the page's
    // overlap: the page shares 400 - 40 = 360 rows, the sidebar 400 - 150 = 250.
    const double score = ScrollingAlignmentSearch::score(previous, current, alignment);
    EXPECT_TRUE(ScrollingAlignmentVerifier().bandsContradict(alignment, previous, current));
    EXPECT_EQ(ScrollingAlignmentVerifier().trust(alignment, score, previous, current), Trust::contradicted);

    // A competitor counts against a band only when it matches there within the ceiling.
    ScrollingAlignmentVerifier strict;
    // An exact match scores 0.0, so with a ceiling below that not even a perfect competitor
    // counts.
    strict.bandMatchCeiling = -1.0;
    EXPECT_FALSE(strict.bandsContradict(alignment, previous, current));
}

TEST(ScrollingAlignmentTest, AnEmptyCompetitionRangeIsTrusted)
{
    // 40-row frames: minimum overlap 32, largest overlap for an inset of 8 is 31.
    const QImage page = noisePage(100, 200, 14);
    const auto previous = rasterOf(frameAt(page, 0, 40));
    const auto current = rasterOf(frameAt(page, 20, 40));
    // After a scroll of 20 rows, the current frame's rows from 8 on show the previous frame's rows
    // from 28 on, which leaves 12. Competitors would have to lie between 32 and 31, so none exists
    // to cast doubt.
    EXPECT_EQ(ScrollingAlignmentVerifier().trust({8, 12}, 0.0, previous, current), Trust::trusted);
}
