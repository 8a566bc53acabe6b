#include "Platform/FileManagerReveal.h"

#include <QCoroDBusPendingCall>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace FileManagerReveal {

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
    const bool opened = QDesktopServices::openUrl(QUrl::fromLocalFile(file.absolutePath()));
    co_return opened ? Outcome::openedFolder : Outcome::failed;
}

}  // namespace FileManagerReveal
