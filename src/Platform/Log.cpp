/*
 * Sends error text and Qt's own messages to syslog as one "[category] text" line, opening the log
 * at the first message.
 */
#include "Platform/Log.h"

#include "Platform/BundleInfo.h"

#include <QByteArray>
#include <syslog.h>

namespace Log {
namespace {

void openOnce()
{
    static const bool opened = [] {
        // openlog() keeps this pointer, so the bytes must outlive the call.
        static const QByteArray ident = BundleInfo::identifier.toUtf8();
        openlog(ident.constData(), LOG_PID, LOG_USER);
        return true;
    }();
    (void)opened;
}

void qtMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    const QString category = context.category ? QString::fromUtf8(context.category) : QStringLiteral("Qt");
    error(category, message);
}

}  // namespace

void error(const QString& category, const QString& message)
{
    openOnce();
    const QByteArray text = QStringLiteral("[%1] %2").arg(category, message).toUtf8();
    // The fixed format keeps a percent sign in the text from being read as a directive.
    syslog(LOG_ERR, "%s", text.constData());
}

void installQtMessageHandler()
{
    qInstallMessageHandler(qtMessageHandler);
}

}  // namespace Log
