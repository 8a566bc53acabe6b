/*
 * Works out a screen's scale from environment variables and the X resource text, without asking
 * Qt's platform plugin. forScreen() takes the screen's own factor if it has one, else the font
 * resolution, and multiplies by the global factor. Unusable text counts as not set, so the result
 * falls back towards 1.
 */
#include "Platform/X11/XcbScaleFactor.h"

#include "Platform/X11/XcbConnection.h"

#include <QRegularExpression>
#include <QStringList>

#include <cstdlib>
#include <optional>

namespace XcbScaleFactor {
namespace {

// Qt's base: 96 logical dots per inch are one device-independent pixel per device pixel.
constexpr double baseDpi = 96;

std::optional<double> positive(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && value > 0 ? std::optional<double>(value) : std::nullopt;
}

// With "2;DP-1=1.5", screen 0 gets 2 and a screen named DP-1 gets 1.5. The first matching entry
// decides, even when its value is unusable: the caller then falls back to the resource.
std::optional<double> screenFactor(const QString& screenName, int screenIndex)
{
    const QString factors = qEnvironmentVariable("QT_SCREEN_SCALE_FACTORS");
    if (factors.isEmpty())
        return std::nullopt;
    // Empty parts are dropped before counting, so in "1;;2" the 2 belongs to index 1.
    const QStringList entries = factors.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (int i = 0; i < entries.size(); ++i) {
        const QString& entry = entries.at(i);
        const int equals = entry.indexOf(QLatin1Char('='));
        if (equals < 0 && i == screenIndex)
            return positive(entry);
        if (equals >= 0 && entry.left(equals) == screenName)
            return positive(entry.mid(equals + 1));
    }
    return std::nullopt;
}

double xftScale(const QString& resourceManager)
{
    static const QRegularExpression xftDpi(QStringLiteral("^Xft\\.dpi:\\s*([0-9.]+)\\s*$"),
                                           QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = xftDpi.match(resourceManager);
    if (!match.hasMatch())
        return 1;
    // 144 gives 144 / 96 = 1.5. The pattern also lets through text such as "1.2.3", which is no
    // number and gives 1.
    return positive(match.captured(1)).value_or(baseDpi) / baseDpi;
}

}  // namespace

double forScreen(const QString& resourceManager, const QString& screenName, int screenIndex)
{
    const double platform = screenFactor(screenName, screenIndex).value_or(xftScale(resourceManager));
    return platform * positive(qEnvironmentVariable("QT_SCALE_FACTOR")).value_or(1);
}

QString resourceManager(XcbConnection& connection)
{
    xcb_connection_t* c = connection.get();
    // The length counts 4-byte units, so up to 256 KiB are read. A missing property has format 0
    // and leaves the text empty.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, connection.root(), XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 1 << 16), nullptr);
    QString text;
    if (reply && reply->format == 8)
        text = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    std::free(reply);
    return text;
}

}  // namespace XcbScaleFactor
