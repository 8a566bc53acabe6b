#pragma once

#include "Platform/TextRecognitionEngine.h"

#include <QImage>
#include <QStringList>

#include <functional>

#include <vector>

class QThreadPool;
class TextRecognitionEngines;

// Reads a page with the engine for its main script and lets engines for other scripts read what that one doubts.
//
// The other engines start only once the main reading shows that the page may hold their script (IdeographCheck),
// or is mostly unreadable in the main script: a page without such characters never pays for them. Then, in turn,
// each reads only what is still in doubt: nothing when no line is (the remaining readings are called off), the
// whole page when much of it is unreadable in the scripts read so far (a page in another script) or when its
// doubtful words are many, else each run of doubtful words on its own (all remaining engines at once: such runs
// are few and short). Each doubtful line takes the other reading's spans where it reads them better
// (TextLineMerger). Lines stay in the main reading's order, row by row within each block (BlockPageReader).
//
// Blocking; call it off the GUI thread. The readings run on `pool`, whose threads keep their engines.
class MultiScriptPageReader
{
public:
    // `engines` and `pool` outlive the reader. read() returns once every reading it started has ended.
    MultiScriptPageReader(TextRecognitionEngines& engines, QThreadPool& pool)
        : m_engines(engines)
        , m_pool(pool)
    {
    }

    // `image` is RGBA8888 or Grayscale8 and no larger than an engine can lay out. `mainLanguages` is the language
    // set that reads the page ("eng"); `otherLanguages` are language sets for scripts of square characters in
    // order of preference ("chi_sim", "chi_tra"). Throws TextRecognitionEngineError when the main engine cannot
    // run; another engine that cannot run is left out. `progress`, when given, is told the share of the main
    // reading done (0...1), on the threads that read.
    std::vector<RecognizedTextLine> read(const QImage& image, int pixelsPerInch, const QString& mainLanguages,
                                         const QStringList& otherLanguages,
                                         const std::function<void(double)>& progress = {}) const;

    // Another engine reads the whole page when at least this share of the characters read so far is read below
    // TextLineMerger::unreadableConfidence; else it reads each run of doubtful words on its own.
    static constexpr double wholePageShare = 0.3;
    // More runs of doubtful words than this are read in a whole-page pass too: each run read on its own costs about
    // a thirtieth of a page pass.
    static constexpr std::size_t mostSeparateStretches = 32;

private:
    TextRecognitionEngines& m_engines;
    QThreadPool& m_pool;
};
