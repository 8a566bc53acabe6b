/*
 * Looks at and drives a sway session by running command line tools, one process for each request.
 * Queries parse the JSON tree from swaymsg afresh every time, so a Window is a snapshot that does
 * not follow later changes. waitForWindow() polls windows() until a caller's condition holds.
 * Input goes through swaymsg for the pointer and wtype for keys, and its results tell only whether
 * the command succeeded, not whether a window reacted.
 */
#include "support/WaylandSession.h"

#include "support/AppProcess.h"
#include "support/ProcessRunner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace WaylandSession {

namespace {

// Walks the tree depth first and appends matches to the list, a parent before its children.
void collectWindows(const QJsonObject& node, qint64 pid, QList<Window>& found)
{
    const bool isWindow = node.value(QStringLiteral("type")) == QLatin1String("con")
                          || node.value(QStringLiteral("type")) == QLatin1String("floating_con");
    // Sway uses "con" for layout containers as well as for windows; the pid is what tells a window
    // apart.
    if (isWindow && node.contains(QStringLiteral("pid"))) {
        Window window;
        window.pid = node.value(QStringLiteral("pid")).toInteger();
        window.appId = node.value(QStringLiteral("app_id")).toString();
        window.title = node.value(QStringLiteral("name")).toString();
        const QJsonObject rect = node.value(QStringLiteral("rect")).toObject();
        window.rect = QRect(rect.value(QStringLiteral("x")).toInt(), rect.value(QStringLiteral("y")).toInt(),
                            rect.value(QStringLiteral("width")).toInt(), rect.value(QStringLiteral("height")).toInt());
        window.floating = node.value(QStringLiteral("type")) == QLatin1String("floating_con");
        window.fullscreen = node.value(QStringLiteral("fullscreen_mode")).toInt() != 0;
        window.focused = node.value(QStringLiteral("focused")).toBool();
        if (pid == 0 || window.pid == pid)
            found << window;
    }
    // Floating windows hang in an array of their own, so following "nodes" alone would miss them.
    // The children are visited even when the node itself was filtered out.
    for (const char* children : {"nodes", "floating_nodes"}) {
        for (const QJsonValue& child : node.value(QLatin1String(children)).toArray())
            collectWindows(child.toObject(), pid, found);
    }
}

// Returns the first focused node of any type, not only a window: on an empty workspace the focus
// can be on the workspace itself.
std::optional<QJsonObject> focusedNode(const QJsonObject& node)
{
    if (node.value(QStringLiteral("focused")).toBool())
        return node;
    for (const char* children : {"nodes", "floating_nodes"}) {
        for (const QJsonValue& child : node.value(QLatin1String(children)).toArray()) {
            if (std::optional<QJsonObject> found = focusedNode(child.toObject()))
                return found;
        }
    }
    return std::nullopt;
}

std::optional<QJsonObject> tree()
{
    const ProcessResult result = ProcessRunner::run(QStringLiteral("swaymsg"), {QStringLiteral("-r"), QStringLiteral("-t"),
                                                                               QStringLiteral("get_tree")});
    // A failed command gives no tree, whereas output that does not parse gives an empty object, in
    // which no window is found.
    if (result.exitCode != 0)
        return std::nullopt;
    return QJsonDocument::fromJson(result.standardOutput).object();
}

}  // namespace

// A failed query also gives an empty list, so an empty result does not prove that no window is
// open.
QList<Window> windows(qint64 pid)
{
    QList<Window> found;
    if (const std::optional<QJsonObject> root = tree())
        collectWindows(*root, pid, found);
    return found;
}

QString describeFocus()
{
    const std::optional<QJsonObject> root = tree();
    if (!root)
        return QStringLiteral("(sway gave no tree)");
    const std::optional<QJsonObject> node = focusedNode(*root);
    if (!node)
        return QStringLiteral("nothing");
    const QJsonObject rect = node->value(QStringLiteral("rect")).toObject();
    // Reads like: con "Typed into" (pid 812) at 0,0 400x300. A node without a pid shows 0.
    return QStringLiteral("%1 \"%2\" (pid %3) at %4,%5 %6x%7")
        .arg(node->value(QStringLiteral("type")).toString(), node->value(QStringLiteral("name")).toString())
        .arg(node->value(QStringLiteral("pid")).toInteger())
        .arg(rect.value(QStringLiteral("x")).toInt())
        .arg(rect.value(QStringLiteral("y")).toInt())
        .arg(rect.value(QStringLiteral("width")).toInt())
        .arg(rect.value(QStringLiteral("height")).toInt());
}

std::optional<Window> waitForWindow(const std::function<bool(const Window&)>& accept, int timeoutMs)
{
    std::optional<Window> match;
    Desktop::waitUntil(
        [&] {
            // The tree is fetched anew in each round, and the first accepted window in tree order
            // wins. On a timeout the match stays empty.
            for (const Window& window : windows()) {
                if (accept(window)) {
                    match = window;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return match;
}

QImage screenshot()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("screen.png"));
    if (ProcessRunner::run(QStringLiteral("grim"), {path}).exitCode != 0)
        return {};
    // The image is loaded before the temporary folder is removed at the end of the function.
    return QImage(path);
}

bool swaymsg(const QStringList& arguments)
{
    return ProcessRunner::run(QStringLiteral("swaymsg"), arguments).exitCode == 0;
}

bool wtype(const QStringList& arguments)
{
    return ProcessRunner::run(QStringLiteral("wtype"), arguments).exitCode == 0;
}

bool key(const QString& name)
{
    // wtype sleeps 300 ms between creating its keyboard and pressing the key, which gives the
    // focused window time to take in the keymap.
    return wtype({QStringLiteral("-s"), QStringLiteral("300"), QStringLiteral("-k"), name});
}

bool movePointer(const QPoint& at)
{
    // The "-" names the current seat, and "set" takes absolute positions, not a distance from
    // where the pointer is.
    return swaymsg({QStringLiteral("seat"), QStringLiteral("-"), QStringLiteral("cursor"), QStringLiteral("set"),
                    QString::number(at.x()), QString::number(at.y())});
}

namespace {

// Takes "press" or "release" and acts wherever the pointer stands, so the pointer has to be moved
// first.
bool button(const QString& action)
{
    return swaymsg({QStringLiteral("seat"), QStringLiteral("-"), QStringLiteral("cursor"), action,
                    QStringLiteral("button1")});
}

}  // namespace

bool click(const QPoint& at)
{
    // The steps run in this order and stop at the first failure: nothing is pressed when the move
    // was refused.
    return movePointer(at) && button(QStringLiteral("press")) && button(QStringLiteral("release"));
}

}  // namespace WaylandSession
