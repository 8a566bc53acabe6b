#include "Platform/UnfocusedWindowRules.h"

#include "Platform/SwayCommands.h"

#include <QCoreApplication>
#include <QSet>

namespace {

// sway's criteria for our window titled `title`: its words as they are, every other run of characters (quotes,
// punctuation) as any text, so that nothing in it needs quoting.
QString swayCriteria(const QString& title)
{
    QString pattern;
    bool inWords = false;
    for (const QChar character : title) {
        if (character.isLetterOrNumber() || character == QLatin1Char(' ')) {
            pattern += character;
            inWords = true;
        } else if (inWords || pattern.isEmpty()) {
            pattern += QLatin1String(".*");
            inWords = false;
        }
    }
    return QStringLiteral("[pid=%1 title=\"^%2$\"]").arg(QCoreApplication::applicationPid()).arg(pattern);
}

}  // namespace

namespace UnfocusedWindowRules {

QCoro::Task<> placeWithoutFocus(QString title, QPoint topLeft)
{
    // sway keeps the rules it was given until it reads its configuration again.
    static QSet<QString> given;
    if (!SwayCommands::available())
        co_return;
    const QString criteria = swayCriteria(title);
    const QString rules = QStringLiteral("no_focus %1; for_window %1 move absolute position %2 %3")
                              .arg(criteria)
                              .arg(topLeft.x())
                              .arg(topLeft.y());
    if (given.contains(rules))
        co_return;
    const bool taken = co_await SwayCommands::run(rules);
    if (taken)
        given.insert(rules);
}

}  // namespace UnfocusedWindowRules
