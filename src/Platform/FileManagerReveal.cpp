#include "Platform/FileManagerReveal.h"

#include "Platform/LogCategories.h"

#include <QCoroDBusPendingCall>
#include <QCoroProcess>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <chrono>

namespace FileManagerReveal {
namespace {

// xdg-open tries every handler it knows before it gives up, which takes seconds on a busy machine.
constexpr std::chrono::seconds openerVerdictTimeout {25};

}  // namespace

QCoro::Task<Outcome> reveal(QString path)
{
    const QFileInfo file(path);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
            QStringLiteral("/org/freedesktop/FileManager1"), QStringLiteral("org.freedesktop.FileManager1"),
            QStringLiteral("ShowItems"));
        call << QStringList {QUrl::fromLocalFile(file.absoluteFilePath()).toString()} << QString();
        QDBusPendingCall pending = bus.asyncCall(call, 5000);
        const QDBusMessage reply = co_await pending;
        if (reply.type() == QDBusMessage::ReplyMessage)
            co_return Outcome::shownByFileManager;
    }
    const bool opened = co_await openFolder(file.absolutePath());
    co_return opened ? Outcome::openedFolder : Outcome::failed;
}

QCoro::Task<bool> openFolder(QString folder)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        co_return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    // Never parented nor deleted while it runs: a file manager it keeps in the foreground must outlive this
    // application rather than be killed with it.
    auto* process = new QProcess;
    // No terminal to ask: a handler that would ask on standard input (mimeopen) gives up instead of waiting.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // Not a braced list inside the co_await: g++ 12 rejects an initializer list there.
    const QStringList arguments {folder};
    const bool started = co_await qCoro(process).start(opener, arguments);
    if (!started) {
        qCWarning(lcApp) << "cannot run" << opener << "to open" << folder;
        process->deleteLater();
        co_return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    }
    const bool finished = co_await qCoro(process).waitForFinished(openerVerdictTimeout);
    if (!finished) {
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        co_return true;
    }
    const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    if (!opened)
        qCWarning(lcApp) << opener << "could not open" << folder << "exit code" << process->exitCode();
    process->deleteLater();
    co_return opened;
}

}  // namespace FileManagerReveal
