// Text recognition of a 1920x1080 desktop-like screenshot with about 40 lines, side by side with the `tesseract`
// command on the same PNG with the same languages (chi_sim+chi_tra+eng). Reports wall time and the character
// error rate against the rendered lines (each rendered line matched with its closest recognised line, so a
// different reading order of columns costs nothing).
//
// Run: build/bench/OCRRecognitionBench  (tesseract-ocr must be installed for the command side)

#include "OCR/TextRecognitionManager.h"
#include "Utilities/WorkerPools.h"
#include "Platform/TextRecognitionModule.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

const QStringList kSidebar{QStringLiteral("Home"), QStringLiteral("Documents"), QStringLiteral("Downloads"),
                           QStringLiteral("Pictures"), QStringLiteral("Music"), QStringLiteral("Projects"),
                           QStringLiteral("Trash")};

QStringList bodyLines()
{
    const QStringList subjects{QStringLiteral("The build server"), QStringLiteral("Release notes"), QStringLiteral("Our backup job"),
                               QStringLiteral("The settings page"), QStringLiteral("Weekly report"), QStringLiteral("Invoice 2031")};
    const QStringList verbs{QStringLiteral("finished in 42 seconds"), QStringLiteral("was updated on March 7"),
                            QStringLiteral("needs a review by Friday"), QStringLiteral("moved to the archive folder"),
                            QStringLiteral("reports 3 warnings and 0 errors")};
    QStringList lines;
    for (int i = 0; lines.size() < 30; ++i)
        lines << QStringLiteral("%1 %2, see item %3.").arg(subjects[i % subjects.size()], verbs[i % verbs.size()]).arg(100 + i * 7);
    return lines;
}

struct Screenshot
{
    QImage image;
    QStringList lines;
};

// A file manager-like window: title bar, sidebar, a column of body text and a status bar on a desktop.
Screenshot desktopScreenshot()
{
    Screenshot shot;
    shot.image = QImage(1920, 1080, QImage::Format_RGB32);
    shot.image.fill(QColor(0x3b, 0x5b, 0x7d));
    QPainter painter(&shot.image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRect window(120, 60, 1680, 960);
    painter.fillRect(window, QColor(0xfa, 0xfa, 0xfa));
    painter.fillRect(QRect(window.topLeft(), QSize(window.width(), 36)), QColor(0xe4, 0xe4, 0xe7));
    painter.fillRect(QRect(window.left(), window.top() + 36, 260, window.height() - 36), QColor(0xef, 0xef, 0xf2));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(15);
    painter.setFont(font);
    painter.setPen(QColor(0x20, 0x20, 0x20));
    auto draw = [&](int x, int y, const QString& text) {
        painter.drawText(x, y, text);
        shot.lines << text;
    };
    draw(window.left() + 16, window.top() + 24, QStringLiteral("Files - Projects - Vellumix"));
    for (int i = 0; i < kSidebar.size(); ++i)
        draw(window.left() + 24, window.top() + 80 + i * 34, kSidebar[i]);
    const QStringList body = bodyLines();
    for (int i = 0; i < body.size(); ++i)
        draw(window.left() + 300, window.top() + 84 + i * 28, body[i]);
    painter.fillRect(QRect(window.left(), window.bottom() - 30, window.width(), 31), QColor(0xe4, 0xe4, 0xe7));
    draw(window.left() + 300, window.bottom() - 10, QStringLiteral("30 items, 2 selected (4.2 MB)"));
    return shot;
}

int editDistance(const QString& a, const QString& b)
{
    std::vector<int> previous(b.size() + 1), current(b.size() + 1);
    for (int j = 0; j <= b.size(); ++j)
        previous[j] = j;
    for (int i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (int j = 1; j <= b.size(); ++j)
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
        std::swap(previous, current);
    }
    return previous[b.size()];
}

double characterErrorRate(const QStringList& expected, const QString& recognised)
{
    const QStringList found = recognised.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    qint64 errors = 0, total = 0;
    for (const QString& line : expected) {
        int best = line.size();
        for (const QString& candidate : found)
            best = std::min(best, editDistance(line, candidate.trimmed()));
        errors += best;
        total += line.size();
    }
    return total ? double(errors) / double(total) : 0.0;
}

struct Figures
{
    double seconds = 0;
    double cer = 0;
};
Figures ours, oursWarm, command;

const Screenshot& screenshot()
{
    static const Screenshot shot = desktopScreenshot();
    return shot;
}

QString screenshotPath()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = folder.filePath(QStringLiteral("desktop.png"));
        screenshot().image.save(file);
        return file;
    }();
    return path;
}

// The engines as the program loads them: from their module, on first use.
const TextRecognitionManager& recognition()
{
    static TextRecognitionModule engines;
    // One set of pools for the whole run, as one application keeps one: the warm runs reuse the cold run's engines.
    static WorkerPools pools;
    static const TextRecognitionManager manager(engines, pools);
    return manager;
}

const QStringList kLanguages{QStringLiteral("zh-Hans"), QStringLiteral("zh-Hant"), QStringLiteral("en-US")};

// The first call in the process, engine start-up included, as a command-line run pays it.
void BM_VellumixColdRecognition(benchmark::State& state)
{
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const auto blocks = recognition().recognizeBlocking(screenshot().image, kLanguages,
                                                             TextRecognitionManager::RecognitionLevel::accurate);
        ours.seconds = clock.nsecsElapsed() / 1e9;
        ours.cer = characterErrorRate(screenshot().lines, TextRecognitionManager::joinedText(blocks));
        state.SetIterationTime(ours.seconds);
    }
    state.counters["CER_percent"] = ours.cer * 100;
    state.counters["lines"] = screenshot().lines.size();
}
BENCHMARK(BM_VellumixColdRecognition)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Later recognitions in a running application reuse the engines.
void BM_VellumixWarmRecognition(benchmark::State& state)
{
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const auto blocks = recognition().recognizeBlocking(screenshot().image, kLanguages,
                                                             TextRecognitionManager::RecognitionLevel::accurate);
        oursWarm.seconds = clock.nsecsElapsed() / 1e9;
        oursWarm.cer = characterErrorRate(screenshot().lines, TextRecognitionManager::joinedText(blocks));
        state.SetIterationTime(oursWarm.seconds);
    }
    state.counters["CER_percent"] = oursWarm.cer * 100;
}
BENCHMARK(BM_VellumixWarmRecognition)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The Latin pass alone: what the Chinese retries of doubtful lines add.
void BM_VellumixWarmEnglishOnly(benchmark::State& state)
{
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const auto blocks = recognition().recognizeBlocking(screenshot().image, {QStringLiteral("en-US")},
                                                             TextRecognitionManager::RecognitionLevel::accurate);
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        state.counters["CER_percent"] = characterErrorRate(screenshot().lines, TextRecognitionManager::joinedText(blocks)) * 100;
    }
}
BENCHMARK(BM_VellumixWarmEnglishOnly)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TesseractCommand(benchmark::State& state)
{
    for (auto _ : state) {
        QProcess process;
        QElapsedTimer clock;
        clock.start();
        process.start(QStringLiteral("tesseract"), {screenshotPath(), QStringLiteral("stdout"), QStringLiteral("-l"),
                                                    QStringLiteral("chi_sim+chi_tra+eng")});
        if (!process.waitForStarted() || !process.waitForFinished(-1) || process.exitCode() != 0) {
            state.SkipWithError("the tesseract command is not available");
            return;
        }
        command.seconds = clock.nsecsElapsed() / 1e9;
        command.cer = characterErrorRate(screenshot().lines, QString::fromUtf8(process.readAllStandardOutput()));
        state.SetIterationTime(command.seconds);
    }
    state.counters["CER_percent"] = command.cer * 100;
}
BENCHMARK(BM_TesseractCommand)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n1920x1080, %lld lines, languages chi_sim+chi_tra+eng\n", static_cast<long long>(screenshot().lines.size()));
    std::printf("%-34s %10s %8s\n", "", "wall s", "CER %");
    std::printf("%-34s %10.2f %8.2f\n", "vellumix, first call (cold)", ours.seconds, ours.cer * 100);
    std::printf("%-34s %10.2f %8.2f\n", "vellumix, engines warm", oursWarm.seconds, oursWarm.cer * 100);
    std::printf("%-34s %10.2f %8.2f\n", "tesseract command", command.seconds, command.cer * 100);
    if (command.seconds > 0)
        std::printf("cold time / command time = %.2f\n", ours.seconds / command.seconds);
    return 0;
}
