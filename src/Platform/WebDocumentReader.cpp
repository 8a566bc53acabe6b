/*
 * Decides which addresses may be read from the web and obtains the reader that reads them.
 * permitsRedirect builds on permits, so a redirect target has to pass the same check as a first
 * address, besides the ban on leaving https. overNetwork keeps nothing: it resolves the module's
 * factory symbol, calls it with the limits and passes the new reader to the caller.
 */
#include "Platform/WebDocumentReader.h"

#include "Platform/LogCategories.h"
#include "Platform/PlatformModule.h"

#include <QRegularExpression>

namespace {

// 127.0.0.0/8 written as four decimal numbers, or ::1 (QUrl gives IPv6 hosts in their shortest form). Qt Network,
// which could parse addresses, is only in the module.
bool isLoopbackLiteral(const QString& host)
{
    if (host == QLatin1String("::1"))
        return true;
    static const QRegularExpression loopbackV4(QStringLiteral("^127\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})$"));
    const QRegularExpressionMatch match = loopbackV4.match(host);
    if (!match.hasMatch())
        return false;
    for (int part = 1; part <= 3; ++part) {
        if (match.captured(part).toInt() > 255)
            return false;
    }
    return true;
}

}  // namespace

WebDocumentReader::~WebDocumentReader() = default;

bool WebDocumentReader::permits(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    // Only a literal address: a name could resolve anywhere.
    return url.scheme() == QLatin1String("http") && isLoopbackLiteral(url.host());
}

bool WebDocumentReader::permitsRedirect(const QUrl& from, const QUrl& to)
{
    // Going from http on loopback to https is fine; from https to http on loopback is refused,
    // though permits(to) alone would accept it.
    return permits(to) && !(from.scheme() == QLatin1String("https") && to.scheme() != QLatin1String("https"));
}

QString WebDocumentReader::loggable(const QUrl& url)
{
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
        .toString();
}

std::unique_ptr<WebDocumentReader> WebDocumentReader::overNetwork(Limits limits)
{
    QStringList failures;
    using Factory = WebDocumentReader* (*)(const Limits&);
    // The cast is unchecked, so the exported function must have exactly this signature.
    const auto factory = reinterpret_cast<Factory>(
        PlatformModule::resolve(PlatformModule::candidatePaths(QStringLiteral("libvx_network.so")), factorySymbol, failures));
    if (!factory) {
        qCWarning(lcApp).noquote() << "The network module could not be loaded:"
                                   << (failures.isEmpty() ? QStringLiteral("not found") : failures.join(QStringLiteral("; ")));
        return nullptr;
    }
    return std::unique_ptr<WebDocumentReader>(factory(limits));
}
