#include "Platform/DefaultHandlerOpener.h"

#include "Platform/LogCategories.h"

#include <QCoroProcess>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace DefaultHandlerOpener {

QCoro::Task<bool> open(QString path, std::chrono::milliseconds patience)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        co_return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    // Never parented nor deleted while it runs: a program it keeps in the foreground must outlive this
    // application rather than be killed with it.
    auto* process = new QProcess;
    // No terminal to ask: a handler that would ask on standard input (mimeopen) gives up instead of waiting.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // Not a braced list inside the co_await: g++ 12 rejects an initializer list there.
    const QStringList arguments {path};
    const bool started = co_await qCoro(process).start(opener, arguments);
    if (!started) {
        qCWarning(lcApp) << "cannot run" << opener << "to open" << path;
        process->deleteLater();
        co_return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }
    const bool finished = co_await qCoro(process).waitForFinished(patience);
    if (!finished) {
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        co_return true;
    }
    const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    if (!opened)
        qCWarning(lcApp) << opener << "could not open" << path << "exit code" << process->exitCode();
    process->deleteLater();
    co_return opened;
}

}  // namespace DefaultHandlerOpener
