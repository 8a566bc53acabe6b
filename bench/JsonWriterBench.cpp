/*
 * Times JSON writing and character counting on fixed inputs built before each timing loop, so that
 * only the calls are measured; DoNotOptimize keeps the compiler from dropping results nobody
 * reads.
 */
#include "Platform/JsonWriter.h"
#include "Utilities/TextMetrics.h"

#include <benchmark/benchmark.h>

// The command line writes one small object per call; listing targets writes a few hundred entries.
static void BM_CompactImageResult(benchmark::State& state)
{
    // The casts set the variants' stored type: a bare 1920 would be held as int.
    const QVariantMap result{{"path", "/tmp/shot.png"}, {"width", qint64(1920)}, {"height", qint64(1080)},
                             {"bbox", QVariantList{qint64(0), qint64(0), qint64(1920), qint64(1080)}}};
    for (auto _ : state)
        benchmark::DoNotOptimize(JsonWriter::compact(result));
}
BENCHMARK(BM_CompactImageResult);

static void BM_PrettyTargetListing(benchmark::State& state)
{
    QVariantList windows;
    for (int i = 0; i < 300; ++i) {
        windows.append(QVariantMap{{"app", "Files"}, {"title", QStringLiteral("Window %1 — /home/user").arg(i)},
                                   {"id", qint64(i)}, {"bounds", QVariantList{qint64(0), qint64(0), qint64(800), qint64(600)}}});
    }
    // The empty list puts an empty array beside the 300 nested window objects.
    const QVariantMap listing{{"windows", windows}, {"displays", QVariantList{}}};
    for (auto _ : state)
        benchmark::DoNotOptimize(JsonWriter::pretty(listing));
}
BENCHMARK(BM_PrettyTargetListing);

static void BM_CharacterCount(benchmark::State& state)
{
    // The emoji pair joined by U+200D takes five UTF-16 units (2 + 1 + 2) yet forms one grapheme
    // cluster.
    const QString text = QString("Recognised text with accents é and emoji \U0001F468\u200D\U0001F469 ").repeated(100);
    for (auto _ : state)
        benchmark::DoNotOptimize(TextMetrics::characterCount(text));
}
BENCHMARK(BM_CharacterCount);

BENCHMARK_MAIN();
