#include "OCR/MultiScriptPageReader.h"

#include "OCR/TextLineMerger.h"
#include "Platform/TextRecognitionEngines.h"

#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

namespace {

// What the other engines are to read, decided once the main reading is done.
enum class OtherReadingPlan { undecided, nothing, doubtfulLines, wholePage };

// Shared by the readings of one page; a reading that is called off may outlive read().
struct PageReadingState
{
    QImage image;
    int pixelsPerInch = 96;
    // Read without the lock by the page passes' cancel checks; set under the lock.
    std::atomic<OtherReadingPlan> plan{OtherReadingPlan::undecided};
    std::mutex lock;
    std::condition_variable decided;
    std::vector<QRect> doubtfulBoxes;  // Set with the plan doubtfulLines.

    void decide(OtherReadingPlan chosen, std::vector<QRect> boxes = {})
    {
        {
            const std::lock_guard guard(lock);
            doubtfulBoxes = std::move(boxes);
            plan = chosen;
        }
        decided.notify_all();
    }

    // Waits until read() decided, which it does as soon as the main reading is done. That reading never waits
    // behind the ones waiting here: it is queued before them, so it starts first.
    OtherReadingPlan awaitDecision()
    {
        std::unique_lock guard(lock);
        decided.wait(guard, [this] { return plan.load() != OtherReadingPlan::undecided; });
        return plan.load();
    }
};

struct OtherReading
{
    // The lines of a whole-page pass, else one line per doubtful box, in the boxes' order.
    bool wholePage = false;
    std::vector<RecognizedTextLine> lines;
};

struct MainReading
{
    std::vector<RecognizedTextLine> lines;
    std::optional<std::string> error;
};

// A line read on its own is given some room around its box: single-line reading needs the glyphs' edges and a
// little background.
QRect lineReadingBox(const QRect& box)
{
    const int margin = std::max(4, box.height() / 3);
    return box.adjusted(-margin, -margin, margin, margin);
}

OtherReading readDoubtfulLines(TextRecognitionEngine& engine, PageReadingState& state)
{
    std::vector<QRect> boxes;
    {
        const std::lock_guard guard(state.lock);
        boxes = state.doubtfulBoxes;
    }
    OtherReading reading;
    engine.setImage(state.image, state.pixelsPerInch);
    for (const QRect& box : boxes)
        reading.lines.push_back(engine.recognizeLine(lineReadingBox(box)));
    return reading;
}

// Starts the engine (the slow part, done while the main reading runs), then reads what the plan asks for. While
// the plan is undecided it reads the whole page, and drops that pass as soon as the plan turns out smaller. What it
// returns follows from the plan alone, never from how fast either reading was.
OtherReading readWithOtherScript(TextRecognitionEngines& engines, const QString& languages,
                                 const std::shared_ptr<PageReadingState>& state)
{
    try {
        if (state->plan.load() == OtherReadingPlan::nothing)
            return {};
        TextRecognitionEngine& engine = engines.forCurrentThread(languages);
        std::vector<RecognizedTextLine> page;
        if (state->plan.load() == OtherReadingPlan::undecided) {
            const std::function<bool()> calledOff = [&state] {
                const OtherReadingPlan now = state->plan.load();
                return now == OtherReadingPlan::nothing || now == OtherReadingPlan::doubtfulLines;
            };
            engine.setImage(state->image, state->pixelsPerInch);
            page = engine.recognizePage(calledOff);
        }
        switch (state->awaitDecision()) {
        case OtherReadingPlan::doubtfulLines:
            return readDoubtfulLines(engine, *state);
        case OtherReadingPlan::wholePage:
            if (page.empty()) {
                engine.setImage(state->image, state->pixelsPerInch);
                page = engine.recognizePage({});
            }
            return {true, std::move(page)};
        default:
            return {};
        }
    } catch (const std::exception&) {
        // Without this script the page is still read by the others.
        return {};
    }
}

// Text whose lines are mostly lower than this (pixels) is read again at twice the size: the models read text of
// about twice that height best, and drop or garble letters this small.
constexpr int smallLineHeight = 11;
// Only images up to this many pixels are enlarged; a larger page of small text is read as it is.
constexpr qint64 largestEnlargedArea = 4096LL * 4096LL;

bool hasMostlySmallText(const std::vector<RecognizedTextLine>& lines)
{
    if (lines.empty())
        return false;
    std::vector<int> heights;
    for (const RecognizedTextLine& line : lines)
        heights.push_back(line.box.height());
    std::nth_element(heights.begin(), heights.begin() + qsizetype(heights.size() / 2), heights.end());
    return heights[heights.size() / 2] < smallLineHeight;
}

QRect halved(const QRect& box)
{
    return QRect(QPoint(box.left() / 2, box.top() / 2), QPoint(box.right() / 2, box.bottom() / 2));
}

// The page as the main engine reads it: as it is, or enlarged when its text is small (in page coordinates).
std::vector<RecognizedTextLine> readMainPage(TextRecognitionEngine& engine, const PageReadingState& state)
{
    engine.setImage(state.image, state.pixelsPerInch);
    std::vector<RecognizedTextLine> lines = engine.recognizePage({});
    const QSize enlarged = state.image.size() * 2;
    if (!hasMostlySmallText(lines) || qint64(enlarged.width()) * enlarged.height() > largestEnlargedArea
        || enlarged.width() > TextRecognitionEngine::largestSide || enlarged.height() > TextRecognitionEngine::largestSide)
        return lines;
    const QImage larger = state.image.scaled(enlarged, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    engine.setImage(larger, state.pixelsPerInch);
    lines = engine.recognizePage({});
    for (RecognizedTextLine& line : lines) {
        line.box = halved(line.box);
        for (RecognizedTextWord& word : line.words)
            word.box = halved(word.box);
    }
    return lines;
}

qsizetype characters(const RecognizedTextLine& line)
{
    return line.text.trimmed().size();
}

}  // namespace

std::vector<RecognizedTextLine> MultiScriptPageReader::read(const QImage& image, int pixelsPerInch,
                                                            const QString& mainLanguages,
                                                            const QStringList& otherLanguages) const
{
    auto state = std::make_shared<PageReadingState>();
    state->image = image;
    state->pixelsPerInch = pixelsPerInch;

    TextRecognitionEngines& engines = m_engines;
    // The main reading is queued first, so that it runs first when the pool has fewer threads than readings.
    QFuture<MainReading> mainFuture = QtConcurrent::run(&m_pool, [&engines, mainLanguages, state]() -> MainReading {
        try {
            return {readMainPage(engines.forCurrentThread(mainLanguages), *state), std::nullopt};
        } catch (const std::exception& failure) {
            return {{}, std::string(failure.what())};
        }
    });
    std::vector<QFuture<OtherReading>> otherFutures;
    for (const QString& languages : otherLanguages) {
        otherFutures.push_back(QtConcurrent::run(
            &m_pool, [&engines, languages, state] { return readWithOtherScript(engines, languages, state); }));
    }

    // However read() ends, the other readings are told what to do, so that none waits for ever.
    const std::unique_ptr<PageReadingState, void (*)(PageReadingState*)> decideOnExit(state.get(), [](PageReadingState* unfinished) {
        if (unfinished->plan.load() == OtherReadingPlan::undecided)
            unfinished->decide(OtherReadingPlan::nothing);
    });

    MainReading main = mainFuture.result();
    if (main.error) {
        state->decide(OtherReadingPlan::nothing);
        throw TextRecognitionEngineError(*main.error);
    }
    std::vector<RecognizedTextLine>& lines = main.lines;
    std::vector<std::size_t> doubtful;
    qsizetype doubtfulCharacters = 0;
    qsizetype allCharacters = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        allCharacters += characters(lines[i]);
        if (TextLineMerger::isDoubtful(lines[i])) {
            doubtful.push_back(i);
            doubtfulCharacters += characters(lines[i]);
        }
    }
    if (otherFutures.empty() || doubtful.empty()) {
        // The other readings stop on their own; nothing waits for them.
        state->decide(OtherReadingPlan::nothing);
        return lines;
    }
    if (double(doubtfulCharacters) >= wholePageShare * double(allCharacters)) {
        state->decide(OtherReadingPlan::wholePage);
    } else {
        std::vector<QRect> boxes;
        for (const std::size_t i : doubtful)
            boxes.push_back(lines[i].box);
        state->decide(OtherReadingPlan::doubtfulLines, std::move(boxes));
    }

    std::vector<OtherReading> others;
    for (QFuture<OtherReading>& future : otherFutures)
        others.push_back(future.result());
    for (std::size_t k = 0; k < doubtful.size(); ++k) {
        RecognizedTextLine& line = lines[doubtful[k]];
        std::vector<std::vector<RecognizedTextWord>> readings;
        for (const OtherReading& other : others) {
            if (other.wholePage)
                readings.push_back(TextLineMerger::wordsOnLine(line.box, other.lines));
            else if (k < other.lines.size())
                readings.push_back(other.lines[k].words);
            else
                readings.emplace_back();
        }
        line = TextLineMerger::merged(line, readings);
    }
    return lines;
}
