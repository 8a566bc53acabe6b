#include "Capture/Scrolling/ScrollingStitchWorker.h"

#include <utility>

std::shared_ptr<ScrollingStitchWorker> ScrollingStitchWorker::create(const ScrollingFrameRaster& firstRaster,
                                                                           qint64 minimumAppendedRows)
{
    return std::shared_ptr<ScrollingStitchWorker>(new ScrollingStitchWorker(firstRaster, minimumAppendedRows));
}

ScrollingStitchWorker::ScrollingStitchWorker(const ScrollingFrameRaster& firstRaster,
                                                   qint64 minimumAppendedRows)
    : m_stitcher(firstRaster, minimumAppendedRows)
    , m_lastObservedFrame(firstRaster.withoutSourceBuffer())
{
    m_executor.setMaxThreadCount(1);
    m_executor.setObjectName(QStringLiteral("vx-stitch"));
}

ScrollingStitchWorker::~ScrollingStitchWorker()
{
    m_executor.waitForDone();
}

ScrollingCaptureFrameProcessingResult
ScrollingStitchWorker::processRaster(const ScrollingFrameRaster& raster, qint64 minimumAcceptedRows,
                                        const std::optional<ScrollingCapturePreviewRequest>& preview,
                                        std::chrono::steady_clock::time_point queuedAt)
{
    using Clock = std::chrono::steady_clock;
    ScrollingCaptureFrameProcessingResult result;
    result.stillnessScore = raster.stillnessScore(m_lastObservedFrame);
    const ScrollingMotionJudge::Judgement judgement
        = m_stitcher.judge().judge(raster, m_lastObservedFrame, minimumAcceptedRows);
    m_lastObservedFrame = raster.withoutSourceBuffer();
    result.verdict = judgement.verdict;
    if (judgement.verdict.kind() == ScrollingMotionVerdict::Kind::still)
        return result;

    const Clock::time_point analysisStart = Clock::now();
    const qint64 heldRows = takeFrameThatWasDrawn(raster, minimumAcceptedRows);
    const ScrollingMotionJudge::Judgement current = heldRows > 0
        ? m_stitcher.judge().judgeMotion(raster, minimumAcceptedRows)
        : judgement;
    result.verdict = current.verdict;
    result.appendedRows = heldRows + m_stitcher.take(current, raster);
    if (current.verdict.reason() == ScrollingMotionVerdict::Reason::redrawing)
        m_mayBeHalfDrawn = raster;
    result.analysisDurationMilliseconds = ScrollingCaptureTiming::milliseconds(analysisStart, Clock::now());
    if (result.appendedRows > 0) {
        m_joinedAny = true;
        m_restarts.clear();
    } else if (!m_joinedAny && followsFromNothing(current.verdict)) {
        // Nothing follows from the first frame yet. That one may have shown no settled view of the content (a
        // window still fading in as the capture started, a page still drawing): once two later frames join each
        // other, the image starts over from them. A single frame that follows from nothing is never a start: it
        // may be a view caught half redrawn. So may the frame before it: a program that draws in pieces shows one
        // between any two finished views, and the newer of the two latest starts is tried first.
        for (auto start = m_restarts.rbegin(); start != m_restarts.rend(); ++start) {
            const ScrollingMotionJudge::Judgement again = start->judge().judgeMotion(raster, minimumAcceptedRows);
            const qint64 restarted = start->take(again, raster);
            if (restarted > 0) {
                m_stitcher = std::move(*start);
                m_restarts.clear();
                m_joinedAny = true;
                result.appendedRows = restarted;
                result.verdict = again.verdict;
                break;
            }
        }
        if (!m_joinedAny) {
            if (m_restarts.size() >= restartsKept)
                m_restarts.erase(m_restarts.begin());
            m_restarts.emplace_back(raster, m_stitcher.minimumAppendedRows());
        }
    }
    result.reachedRowLimit = m_stitcher.isFull();
    if (result.appendedRows > 0 && preview) {
        const Clock::time_point renderStart = Clock::now();
        ScrollingCapturePreviewSnapshot snapshot;
        snapshot.queueDelayMilliseconds = ScrollingCaptureTiming::milliseconds(queuedAt, renderStart);
        snapshot.image = m_stitcher.renderPreview(preview->maxWidth, preview->maxHeight);
        snapshot.renderDurationMilliseconds = ScrollingCaptureTiming::milliseconds(renderStart, Clock::now());
        result.previewSnapshot = std::move(snapshot);
    }
    return result;
}

qint64 ScrollingStitchWorker::takeFrameThatWasDrawn(const ScrollingFrameRaster& next, qint64 minimumAcceptedRows)
{
    if (!m_mayBeHalfDrawn)
        return 0;
    const ScrollingFrameRaster held = *std::exchange(m_mayBeHalfDrawn, std::nullopt);
    return m_stitcher.take(m_stitcher.judge().judgeHeld(held, next, minimumAcceptedRows), held);
}

bool ScrollingStitchWorker::followsFromNothing(const ScrollingMotionVerdict& verdict) const
{
    // Content that repeats and a view gone back up each say something of the image as it stands, so neither starts
    // it over. A frame that lines up with the first one only where the search cannot trust it does not: the window
    // may have redrawn itself in other colours as the capture started (the focus went to it or away), or been
    // caught between the pieces of such a redraw, and every later view lines up with the redrawn one only.
    using Reason = ScrollingMotionVerdict::Reason;
    if (m_stitcher.isFull() || verdict.kind() == ScrollingMotionVerdict::Kind::movedBack)
        return false;
    return verdict.reason() != Reason::repeats;
}

bool ScrollingStitchWorker::settleOnFinalFrame(const ScrollingFrameRaster& raster)
{
    m_mayBeHalfDrawn.reset();
    m_lastObservedFrame = raster.withoutSourceBuffer();
    return m_stitcher.settleOnFinalFrame(raster);
}

QCoro::Task<QImage> ScrollingStitchWorker::renderFinalImage()
{
    // Merging in place keeps the tall image in memory once; later frames and renders see the same rows.
    auto job = [this] { return m_stitcher.renderCompacted(); };
    QCoro::Task<QImage> rendering = perform(std::move(job));
    co_return co_await std::move(rendering);
}
