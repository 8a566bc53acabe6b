/*
 * Shows a file in the user's file manager with coroutines that suspend instead of blocking while
 * they wait. reveal() first asks over D-Bus for the file itself to be selected and falls back to
 * openFolder(), which hands the folder to DefaultHandlerOpener.
 */
#include "Platform/FileManagerReveal.h"

#include "Platform/DefaultHandlerOpener.h"

#include <QCoroDBusPendingCall>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QFileInfo>
#include <QUrl>

#include <chrono>

namespace FileManagerReveal {
namespace {

// xdg-open tries every handler it knows before it gives up, which takes seconds on a busy machine.
constexpr std::chrono::seconds openerVerdictTimeout {25};

}  // namespace

// The path is taken by value because a reference could dangle once the coroutine has suspended.
QCoro::Task<Outcome> reveal(QString path)
{
    const QFileInfo file(path);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
            QStringLiteral("/org/freedesktop/FileManager1"), QStringLiteral("org.freedesktop.FileManager1"),
            QStringLiteral("ShowItems"));
        // A file URL needs an absolute path; the second argument is the startup id, left empty.
        call << QStringList {QUrl::fromLocalFile(file.absoluteFilePath()).toString()} << QString();
        QDBusPendingCall pending = bus.asyncCall(call, 5000);
        const QDBusMessage reply = co_await pending;
        // An error reply, including the one Qt makes when 5 seconds pass unanswered, leads to the
        // folder fallback.
        if (reply.type() == QDBusMessage::ReplyMessage)
            co_return Outcome::shownByFileManager;
    }
    const bool opened = co_await openFolder(file.absolutePath());
    co_return opened ? Outcome::openedFolder : Outcome::failed;
}

QCoro::Task<bool> openFolder(QString folder)
{
    return DefaultHandlerOpener::open(std::move(folder), openerVerdictTimeout);
}

}  // namespace FileManagerReveal
