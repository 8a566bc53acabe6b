#include "OCR/MultiScriptPageReader.h"

#include "OCR/IdeographCheck.h"
#include "OCR/BlockPageReader.h"
#include "OCR/TextLineMerger.h"
#include "Platform/TextRecognitionEngines.h"
#include "Utilities/PoolThreadName.h"

#include <QFuture>
#include <QScopeGuard>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace {

// What the other engines are to read, decided once the main reading is done.
enum class OtherReadingPlan { undecided, nothing, doubtfulStretches, wholePage };

// What one other engine is to read, decided by read() once the readings before it are merged.
struct OtherReadingDecision
{
    // Read without the lock before a reading starts its engine; set under the lock.
    std::atomic<OtherReadingPlan> plan{OtherReadingPlan::undecided};
    std::mutex lock;
    std::condition_variable decided;
    std::vector<QRect> doubtfulBoxes;  // Set with the plan doubtfulStretches.

    void decide(OtherReadingPlan chosen, std::vector<QRect> boxes = {})
    {
        {
            const std::lock_guard guard(lock);
            if (plan.load() != OtherReadingPlan::undecided)
                return;
            doubtfulBoxes = std::move(boxes);
            plan = chosen;
        }
        decided.notify_all();
    }

    // Waits until read() decided. It decides as soon as the readings before this one are done, and those never
    // wait behind this one: they are queued before it, so they start first.
    OtherReadingPlan awaitDecision()
    {
        std::unique_lock guard(lock);
        decided.wait(guard, [this] { return plan.load() != OtherReadingPlan::undecided; });
        return plan.load();
    }

    std::vector<QRect> boxes()
    {
        const std::lock_guard guard(lock);
        return doubtfulBoxes;
    }
};

// Shared by the readings of one page.
struct PageReadingState
{
    PageReadingState(QImage page, int resolution, std::size_t otherReadings)
        : image(std::move(page))
        , pixelsPerInch(resolution)
        , decisions(otherReadings)
    {
    }

    const QImage image;
    const int pixelsPerInch;
    std::vector<OtherReadingDecision> decisions;

    // Calls off every reading not decided yet.
    void callOffUndecided()
    {
        for (OtherReadingDecision& decision : decisions)
            decision.decide(OtherReadingPlan::nothing);
    }
};

struct OtherReading
{
    // The lines of a whole-page pass, else one line per doubtful stretch, in the stretches' order.
    bool wholePage = false;
    std::vector<RecognizedTextLine> lines;
};

struct MainReading
{
    std::vector<RecognizedTextLine> lines;
    std::optional<std::string> error;
};

// A run of doubtful words of one line: what another engine reads again when most of the page is readable.
struct DoubtfulStretch
{
    std::size_t line = 0;
    QRect box;
};

std::vector<DoubtfulStretch> doubtfulStretches(const std::vector<RecognizedTextLine>& lines)
{
    std::vector<DoubtfulStretch> stretches;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!TextLineMerger::isDoubtful(lines[i]))
            continue;
        if (lines[i].words.empty()) {
            stretches.push_back({i, lines[i].box});
            continue;
        }
        bool inStretch = false;
        for (const RecognizedTextWord& word : lines[i].words) {
            if (word.confidence >= TextLineMerger::acceptableConfidence) {
                inStretch = false;
                continue;
            }
            if (inStretch)
                stretches.back().box |= word.box;
            else
                stretches.push_back({i, word.box});
            inStretch = true;
        }
    }
    return stretches;
}

// A stretch read on its own is given some room around its box: single-line reading needs the glyphs' edges and a
// little background.
QRect stretchReadingBox(const QRect& box)
{
    const int margin = std::max(4, box.height() / 3);
    return box.adjusted(-margin, -margin, margin, margin);
}

OtherReading readDoubtfulStretches(TextRecognitionEngine& engine, const PageReadingState& state,
                                   OtherReadingDecision& decision)
{
    OtherReading reading;
    engine.setImage(state.image, state.pixelsPerInch);
    for (const QRect& box : decision.boxes())
        reading.lines.push_back(engine.recognizeLine(stretchReadingBox(box)));
    return reading;
}

// Starts the engine (the slow part, done while the readings before it run), then reads what read() decides. What a
// reading returns follows from the decision alone, never from how fast the readings were.
OtherReading readWithOtherScript(TextRecognitionEngines& engines, const QString& languages,
                                 const std::shared_ptr<PageReadingState>& state, std::size_t index)
{
    OtherReadingDecision& decision = state->decisions[index];
    try {
        if (decision.plan.load() == OtherReadingPlan::nothing)
            return {};
        TextRecognitionEngine& engine = engines.forCurrentThread(languages);
        switch (decision.awaitDecision()) {
        case OtherReadingPlan::doubtfulStretches:
            return readDoubtfulStretches(engine, *state, decision);
        case OtherReadingPlan::wholePage:
            engine.setImage(state->image, state->pixelsPerInch);
            return {true, engine.recognizePage({})};
        default:
            return {};
        }
    } catch (const std::exception&) {
        // Without this script the page is still read by the others.
        return {};
    }
}

// The share of the characters of the page's words that are read below `confidence`.
double shareReadBelow(const std::vector<RecognizedTextLine>& lines, float confidence)
{
    qsizetype below = 0;
    qsizetype all = 0;
    for (const RecognizedTextLine& line : lines) {
        for (const RecognizedTextWord& word : line.words) {
            all += word.text.size();
            if (word.confidence < confidence)
                below += word.text.size();
        }
    }
    return all ? double(below) / double(all) : 0.0;
}

}  // namespace

std::vector<RecognizedTextLine> MultiScriptPageReader::read(const QImage& image, int pixelsPerInch,
                                                            const QString& mainLanguages,
                                                            const QStringList& otherLanguages,
                                                            const std::function<void(double)>& progress) const
{
    auto state = std::make_shared<PageReadingState>(image, pixelsPerInch, std::size_t(otherLanguages.size()));
    std::vector<QFuture<OtherReading>> otherFutures;
    // However read() ends, the other readings are told what to do, so that none waits for ever, and are waited for:
    // none outlives the call (the engines and the pool may go right after it). One that is called off stops at
    // once, unless its engine is still starting: that cannot be interrupted, and happens once per pool thread.
    const auto settleOtherReadings = qScopeGuard([&state, &otherFutures] {
        state->callOffUndecided();
        for (QFuture<OtherReading>& future : otherFutures)
            future.waitForFinished();
    });

    TextRecognitionEngines& engines = m_engines;
    QThreadPool& pool = m_pool;
    // The readings are queued in the order they are needed, so that the earlier ones run first when the pool has
    // fewer threads than readings.
    QFuture<MainReading> mainFuture =
        QtConcurrent::run(&m_pool, namedAfter(m_pool, [&engines, &pool, mainLanguages, state, progress]() -> MainReading {
            try {
                return {BlockPageReader(engines, pool).read(state->image, state->pixelsPerInch, mainLanguages, progress),
                        std::nullopt};
            } catch (const std::exception& failure) {
                return {{}, std::string(failure.what())};
            }
        }));
    MainReading main = mainFuture.result();
    if (main.error)
        throw TextRecognitionEngineError(*main.error);
    std::vector<RecognizedTextLine>& lines = main.lines;

    // The other engines start only for a page that may hold their script: one whose reading shows characters of
    // it, or one that is mostly unreadable in the main script.
    if (doubtfulStretches(lines).empty()
        || !(IdeographCheck::mayHoldIdeographs(lines)
             || shareReadBelow(lines, TextLineMerger::unreadableConfidence) >= wholePageShare))
        return lines;
    // Which lines may be in another script is told from the main reading alone: the merged lines are read by
    // other models, cut otherwise.
    const double capitals = IdeographCheck::capitalHeight(lines);
    std::vector<bool> mayHoldOtherScript;
    for (const RecognizedTextLine& line : lines)
        mayHoldOtherScript.push_back(IdeographCheck::lineMayHoldIdeographs(line, capitals));
    for (qsizetype index = 0; index < otherLanguages.size(); ++index) {
        otherFutures.push_back(QtConcurrent::run(&m_pool, namedAfter(m_pool, [&engines, languages = otherLanguages[index], state, index] {
            return readWithOtherScript(engines, languages, state, std::size_t(index));
        })));
    }

    // Each other reading reads what the readings before it still doubt, and the readings that remain are called
    // off once nothing is in doubt. Doubtful words on a page in the main script are read by all the remaining
    // engines at once, and merged in their order.
    for (std::size_t index = 0; index < otherFutures.size();) {
        const std::vector<DoubtfulStretch> stretches = doubtfulStretches(lines);
        if (stretches.empty())
            break;
        std::size_t end = index + 1;
        if (shareReadBelow(lines, TextLineMerger::unreadableConfidence) >= wholePageShare) {
            // A page in another script: the next script reads it, the ones after it what it leaves in doubt.
            state->decisions[index].decide(OtherReadingPlan::wholePage);
        } else if (stretches.size() > mostSeparateStretches) {
            end = otherFutures.size();
            for (std::size_t later = index; later < end; ++later)
                state->decisions[later].decide(OtherReadingPlan::wholePage);
        } else {
            std::vector<QRect> boxes;
            for (const DoubtfulStretch& stretch : stretches)
                boxes.push_back(stretch.box);
            end = otherFutures.size();
            for (std::size_t later = index; later < end; ++later)
                state->decisions[later].decide(OtherReadingPlan::doubtfulStretches, boxes);
        }
        for (; index < end; ++index) {
            const OtherReading other = otherFutures[index].result();
            // The other reading's words on each doubtful line: from its page, or from its readings of the line's
            // stretches.
            std::map<std::size_t, std::vector<RecognizedTextWord>> wordsByLine;
            for (std::size_t k = 0; k < stretches.size(); ++k) {
                std::vector<RecognizedTextWord>& words = wordsByLine[stretches[k].line];
                if (other.wholePage) {
                    if (words.empty())
                        words = TextLineMerger::wordsOnLine(lines[stretches[k].line].box, other.lines);
                } else if (k < other.lines.size()) {
                    // The room around a stretch can show parts of its neighbours: only what lies on it counts.
                    for (const RecognizedTextWord& word : other.lines[k].words) {
                        if (stretches[k].box.contains(word.box.center()))
                            words.push_back(word);
                    }
                }
            }
            for (const auto& [line, words] : wordsByLine)
                lines[line] = TextLineMerger::merged(lines[line], words, mayHoldOtherScript[line]);
        }
    }
    return lines;
}
