#include "Platform/DefaultHandlerLookup.h"

#include "Platform/LogCategories.h"

#include <QCoroProcess>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

#include <chrono>

namespace DefaultHandlerLookup {
namespace {

// xdg-mime reads the programs' entries one by one: well under this even on a busy machine.
constexpr std::chrono::seconds lookupPatience {15};

}  // namespace

QCoro::Task<bool> noProgramFor(QString path)
{
    const QString lookup = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    if (lookup.isEmpty() || !type.isValid())
        co_return false;
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // Not a braced list inside the co_await: g++ 12 rejects an initializer list there.
    const QStringList arguments {QStringLiteral("query"), QStringLiteral("default"), type.name()};
    const bool started = co_await qCoro(process).start(lookup, arguments);
    if (!started)
        co_return false;
    const bool finished = co_await qCoro(process).waitForFinished(lookupPatience);
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qCWarning(lcApp) << lookup << "gave no program for" << type.name();
        co_return false;
    }
    const bool none = process.readAllStandardOutput().trimmed().isEmpty();
    if (none)
        qCInfo(lcApp) << "no program is set for" << type.name();
    co_return none;
}

}  // namespace DefaultHandlerLookup
