// Text recognition of the generated screenshot set (tests/support/TextRecognitionFixtures: a desktop with a sidebar
// and two text columns, terminals, a settings window, a table, Chinese and mixed text, 9 px and rotated text), as
// `vellumix capture-text --in` reads each PNG, side by side with the `tesseract` command on the same PNG with the
// same languages (chi_sim+chi_tra+eng) and with English alone (eng). All run as fresh processes, so each pays its engine start-up, as a
// command-line user does. Prints wall time, CPU time (user + system) and the character error rate per fixture,
// each of the run with the median wall time of OCR_BENCH_RUNS runs (default 3).
//
// Run: bench/scripts/ocr-vs-tesseract.sh build   (or build/bench/OCRRecognitionBench [path to vellumix])

#include "support/TextRecognitionFixtures.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Figures
{
    double wallSeconds = 0;
    double cpuSeconds = 0;
    double cer = -1;
};

struct Row
{
    QString name;
    Figures vellumix;
    Figures tesseract;
    // The `tesseract` command with English alone: what a page without Chinese should cost at most.
    Figures english;
};

QString vellumixPath = QStringLiteral(VELLUMIX_BIN);
std::vector<Row> rows;

double childCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs a command to its end; its standard output, or nothing when it could not run or failed.
std::optional<QString> timed(const QString& program, const QStringList& arguments, Figures& figures)
{
    QProcess process;
    const double cpuBefore = childCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    if (!process.waitForStarted() || !process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return std::nullopt;
    figures.wallSeconds = double(clock.nsecsElapsed()) / 1e9;
    figures.cpuSeconds = childCpuSeconds() - cpuBefore;
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The run with the median wall time of `runs` runs of a command, alternating with the other command so that both
// see the same moments of the machine's load.
Figures median(std::vector<Figures> runs)
{
    std::sort(runs.begin(), runs.end(), [](const Figures& a, const Figures& b) { return a.wallSeconds < b.wallSeconds; });
    return runs[runs.size() / 2];
}

int runsPerCommand()
{
    const int runs = qEnvironmentVariableIntValue("OCR_BENCH_RUNS");
    return runs > 0 ? runs : 3;
}

void recognise(benchmark::State& state, const TextRecognitionFixtures::Fixture& fixture, const QString& path)
{
    Row row{fixture.name, {}, {}, {}};
    for (auto _ : state) {
        std::vector<Figures> ours;
        std::vector<Figures> theirs;
        std::vector<Figures> english;
        for (int run = 0; run < runsPerCommand(); ++run) {
            Figures vellumix;
            Figures tesseract;
            Figures tesseractEnglish;
            const std::optional<QString> json =
                timed(vellumixPath, {QStringLiteral("capture-text"), QStringLiteral("--in"), path}, vellumix);
            const std::optional<QString> command =
                timed(QStringLiteral("tesseract"), {path, QStringLiteral("stdout"), QStringLiteral("-l"),
                                                    QString::fromLatin1(TextRecognitionFixtures::tesseractLanguages)},
                      tesseract);
            const std::optional<QString> englishCommand =
                timed(QStringLiteral("tesseract"), {path, QStringLiteral("stdout"), QStringLiteral("-l"), QStringLiteral("eng")},
                      tesseractEnglish);
            if (!json || !command || !englishCommand) {
                state.SkipWithError("vellumix or the tesseract command could not run");
                return;
            }
            const QString value = QJsonDocument::fromJson(json->toUtf8()).object().value(QStringLiteral("text")).toString();
            vellumix.cer = TextRecognitionFixtures::characterErrorRate(fixture.lines, value);
            tesseract.cer = TextRecognitionFixtures::characterErrorRate(fixture.lines, *command);
            tesseractEnglish.cer = TextRecognitionFixtures::characterErrorRate(fixture.lines, *englishCommand);
            ours.push_back(vellumix);
            theirs.push_back(tesseract);
            english.push_back(tesseractEnglish);
        }
        row.vellumix = median(ours);
        row.tesseract = median(theirs);
        row.english = median(english);
        state.SetIterationTime(row.vellumix.wallSeconds);
    }
    state.counters["CER_percent"] = row.vellumix.cer * 100;
    state.counters["tesseract_s"] = row.tesseract.wallSeconds;
    state.counters["tesseract_CER_percent"] = row.tesseract.cer * 100;
    rows.push_back(row);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (argc > 1)
        vellumixPath = QString::fromLocal8Bit(argv[1]);

    QTemporaryDir folder;
    const std::vector<TextRecognitionFixtures::Fixture> fixtures = TextRecognitionFixtures::all();
    for (const TextRecognitionFixtures::Fixture& fixture : fixtures) {
        const QString path = folder.filePath(fixture.name + QStringLiteral(".png"));
        fixture.image.save(path);
        benchmark::RegisterBenchmark(("BM_CaptureText/" + fixture.name).toStdString().c_str(),
                                     [&fixture, path](benchmark::State& state) { recognise(state, fixture, path); })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nlanguages %s (tess) and eng (eng), each command a fresh process, median of %d runs\n",
                TextRecognitionFixtures::tesseractLanguages, runsPerCommand());
    std::printf("%-23s | %8s %8s %7s | %9s %8s %7s | %8s %8s | %9s %9s\n", "fixture", "vx wall", "vx cpu", "vx CER",
                "tess wall", "tess cpu", "CER", "eng wall", "eng cpu", "vx/tess", "vx/eng");
    for (const Row& row : rows) {
        std::printf("%-23s | %7.2fs %7.2fs %6.2f%% | %8.2fs %7.2fs %6.2f%% | %7.2fs %7.2fs | %9.2f %9.2f\n",
                    qPrintable(row.name), row.vellumix.wallSeconds, row.vellumix.cpuSeconds, row.vellumix.cer * 100,
                    row.tesseract.wallSeconds, row.tesseract.cpuSeconds, row.tesseract.cer * 100, row.english.wallSeconds,
                    row.english.cpuSeconds,
                    row.tesseract.wallSeconds > 0 ? row.vellumix.wallSeconds / row.tesseract.wallSeconds : 0.0,
                    row.english.wallSeconds > 0 ? row.vellumix.wallSeconds / row.english.wallSeconds : 0.0);
    }
    return 0;
}
