#include "support/AppProcess.h"

#include "OCR/TextRecognitionManager.h"
#include "Platform/BundleInfo.h"
#include "Platform/TextRecognitionModule.h"
#include "Platform/X11/XcbConnection.h"
#include "Storage/ImageDecoding.h"
#include "Utilities/WaitForTask.h"
#include "support/OverlayX11Session.h"
#include "support/ProcessRunner.h"
#include "support/ScreenReader.h"
#include "support/TestPlatform.h"

#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStyle>

#include <gtest/gtest.h>

#include <algorithm>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <vector>

namespace {

constexpr const char* applicationFolder = "app.vellumix.Vellumix";

int launchCounter = 0;

// The processes whose parent is `pid`, from /proc.
QList<qint64> childProcesses(qint64 pid)
{
    QList<qint64> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        const qint64 candidate = entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(candidate));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold spaces, so the fields are counted after its ')'.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(1).toLongLong() == pid)
            children << candidate;
    }
    return children;
}

bool isTrayIcon(const X11Window& window)
{
    // Embedded in the tray host (Qt makes it override-redirect): not a child of the root, and icon-sized.
    return !window.parentIsRoot && window.overrideRedirect && window.geometry.width() <= 64
        && window.geometry.height() <= 64 && window.geometry.width() > 1;
}

}  // namespace

AppProcess::AppProcess()
    : AppProcess(std::make_shared<QTemporaryDir>())
{
}

AppProcess::AppProcess(std::shared_ptr<QTemporaryDir> home)
    : m_home(std::move(home))
    , m_environment(QProcessEnvironment::systemEnvironment())
{
    const QDir root(m_home->path());
    for (const char* folder : {"config", "data", "cache", "Desktop", "Pictures"})
        root.mkpath(QString::fromLatin1(folder));
    m_environment.insert(QStringLiteral("HOME"), root.path());
    m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
    m_environment.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("data")));
    m_environment.insert(QStringLiteral("XDG_CACHE_HOME"), root.filePath(QStringLiteral("cache")));
    // The session's own runtime folder (the X session script made it) is kept: the bus and the instance's
    // sockets live there.
    m_environment.remove(QStringLiteral("XDG_DESKTOP_DIR"));
    m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Its windows' texts can be read on the accessibility bus (AccessibleWindows), as a screen reader reads them.
    m_environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
}

AppProcess::~AppProcess()
{
    if (isRunning()) {
        ::kill(static_cast<pid_t>(m_pid), SIGTERM);
        if (!waitForExit(10000)) {
            m_process->kill();
            m_process->waitForFinished(3000);
        }
    }
}

QString AppProcess::configDir() const
{
    return QDir(m_environment.value(QStringLiteral("XDG_CONFIG_HOME"))).filePath(QLatin1String(applicationFolder));
}

QString AppProcess::settingsPath() const
{
    return QDir(configDir()).filePath(QStringLiteral("defaults.json"));
}

QString AppProcess::dataDir() const
{
    return QDir(m_environment.value(QStringLiteral("XDG_DATA_HOME"))).filePath(QLatin1String(applicationFolder));
}

QString AppProcess::desktopDir() const
{
    return QDir(m_home->path()).filePath(QStringLiteral("Desktop"));
}

QString AppProcess::picturesDir() const
{
    return QDir(m_home->path()).filePath(QStringLiteral("Pictures"));
}

namespace {

// Adds "onboardingCompletedV1": true to a settings file that is absent or a JSON object; anything else (a FIFO, a
// damaged file a test wrote on purpose) is left as it is.
void markFirstRunGuideDone(const QString& settingsPath)
{
    const QFileInfo info(settingsPath);
    QJsonObject settings;
    if (info.exists()) {
        if (!info.isFile() || info.isSymLink())
            return;
        QFile file(settingsPath);
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
        if (!document.isObject())
            return;
        settings = document.object();
    }
    if (settings.contains(QStringLiteral("onboardingCompletedV1")))
        return;
    settings.insert(QStringLiteral("onboardingCompletedV1"), true);
    QDir().mkpath(info.absolutePath());
    QFile file(settingsPath);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QJsonDocument(settings).toJson());
}

}  // namespace

bool AppProcess::launch(const QStringList& arguments)
{
    if (!m_firstRunGuide)
        markFirstRunGuideDone(settingsPath());
    m_process = std::make_unique<QProcess>();
    m_process->setProgram(ProcessRunner::vellumixPath());
    m_process->setArguments(arguments);
    m_process->setProcessEnvironment(m_environment);
    m_process->setWorkingDirectory(m_workingDirectory.isEmpty() ? m_home->path() : m_workingDirectory);
    m_logPath = QDir(m_home->path()).filePath(QStringLiteral("launch-%1.log").arg(++launchCounter));
    m_process->setStandardOutputFile(QProcess::nullDevice());
    m_process->setStandardErrorFile(m_logPath);
    m_process->start();
    if (!m_process->waitForStarted())
        return false;
    m_pid = m_process->processId();
    return true;
}

bool AppProcess::start(const QStringList& arguments)
{
    return launch(arguments) && waitForTrayIcon();
}

bool AppProcess::isRunning() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

bool AppProcess::waitForExit(int timeoutMs)
{
    return Desktop::waitUntil([this] { return !isRunning(); }, timeoutMs);
}

int AppProcess::exitCode() const
{
    return m_process ? m_process->exitCode() : -1;
}

bool AppProcess::crashed() const
{
    return m_process && m_process->exitStatus() == QProcess::CrashExit;
}

bool AppProcess::terminate()
{
    if (!isRunning())
        return false;
    ::kill(static_cast<pid_t>(m_pid), SIGTERM);
    return waitForExit();
}

QList<qint64> AppProcess::children(const QString& program) const
{
    QList<qint64> found;
    if (!isRunning())
        return found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!isPid || !stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (comm) state ppid ...": the command may hold spaces and parentheses, so read after the last ')'.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 2 || fields.at(0) == "Z" || fields.at(1).toLongLong() != m_pid)
            continue;
        if (QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(entry))).fileName() == program)
            found << pid;
    }
    return found;
}

bool AppProcess::ownsInstanceName() const
{
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    if (!bus || !isRunning())
        return false;
    const QDBusReply<uint> owner = bus->servicePid(BundleInfo::identifier);
    return owner.isValid() && qint64(owner.value()) == m_pid;
}

QString AppProcess::log() const
{
    QFile file(m_logPath);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool AppProcess::waitForLog(const QString& text, int timeoutMs) const
{
    return Desktop::waitUntil([&] { return log().contains(text); }, timeoutMs);
}

std::optional<X11Window> AppProcess::trayIcon() const
{
    const QList<X11Window> icons = X11Windows::viewable(m_pid, isTrayIcon);
    if (icons.isEmpty())
        return std::nullopt;
    return icons.first();
}

bool AppProcess::waitForTrayIcon(int timeoutMs) const
{
    return Desktop::waitUntil([this] { return trayIcon().has_value(); }, timeoutMs);
}

bool AppProcess::openTrayMenu()
{
    const std::optional<X11Window> icon = trayIcon();
    if (!icon)
        return false;
    const auto menuShows = [this] {
        return !X11Windows::viewable(m_pid, [](const X11Window& w) {
            return w.overrideRedirect && w.parentIsRoot;
        }).isEmpty();
    };
    Desktop::click(icon->geometry.center());
    // The menu takes the keys with a grab of its own once it shows; keys sent before then go to the window behind.
    if (!Desktop::waitUntil(menuShows)) {
        // Whether another program held the keyboard or the pointer, which the menu takes when it shows.
        std::cerr << "the tray menu does not show (keyboard " << (OverlayX11Session::keyboardIsFree() ? "free" : "held")
                  << ", pointer " << (OverlayX11Session::pointerIsFree() ? "free" : "held") << ")\n";
        return false;
    }
    if (!Desktop::waitUntilInputTaken()) {
        std::cerr << "the tray menu shows without taking the keyboard\n";
        return false;
    }
    return true;
}

bool AppProcess::chooseTrayRow(StatusMenuLayout::Action action, const StatusMenuLayout::Inputs& state)
{
    return openTrayMenu() && chooseOpenMenuRow(action, state);
}

bool AppProcess::chooseOpenMenuRow(StatusMenuLayout::Action action, const StatusMenuLayout::Inputs& state)
{
    // The keyboard walks the rows a person can choose: visible ones that are no separators, and disabled ones only
    // where the style lets a disabled row take the highlight (this process runs the application's style).
    const bool disabledRowsTakeHighlight =
        QApplication::style()->styleHint(QStyle::SH_Menu_AllowActiveAndDisabled, nullptr, nullptr);
    int downs = 0;
    bool found = false;
    for (const StatusMenuLayout::Row& row : StatusMenuLayout::rows()) {
        if (row.isSeparator() || !StatusMenuLayout::isVisible(row, state))
            continue;
        if (!StatusMenuLayout::isEnabled(row, state) && !disabledRowsTakeHighlight)
            continue;
        ++downs;
        if (row.action == action) {
            found = true;
            break;
        }
    }
    if (!found)
        return false;
    for (int i = 0; i < downs; ++i)
        Desktop::key(QStringLiteral("Down"));
    return Desktop::key(QStringLiteral("Return"));
}

bool AppProcess::quitThroughTray()
{
    return chooseTrayRow(StatusMenuLayout::Action::quit) && waitForExit();
}

bool AppProcess::sendLink(const QString& link) const
{
    AppProcess launcher(m_home);
    if (!launcher.launch({link}) || !launcher.waitForExit())
        return false;
    EXPECT_EQ(launcher.exitCode(), 0) << launcher.log().toStdString();
    return launcher.exitCode() == 0;
}

QList<X11Window> AppProcess::windows(const std::function<bool(const X11Window&)>& accept) const
{
    return X11Windows::viewable(m_pid, [&](const X11Window& window) {
        return !isTrayIcon(window) && (!accept || accept(window));
    });
}

QList<X11Window> AppProcess::waitForWindows(const std::function<bool(const QList<X11Window>&)>& enough,
                                            int timeoutMs) const
{
    QList<X11Window> shown;
    Desktop::waitUntil([&] {
        shown = windows();
        return enough(shown);
    }, timeoutMs);
    return shown;
}

std::optional<X11Window> AppProcess::waitForWindowTitled(const QString& title, int timeoutMs) const
{
    const QList<X11Window> shown = waitForWindows([&](const QList<X11Window>& windows) {
        return std::any_of(windows.begin(), windows.end(), [&](const X11Window& w) { return w.title == title; });
    }, timeoutMs);
    for (const X11Window& window : shown) {
        if (window.title == title)
            return window;
    }
    return std::nullopt;
}

bool AppProcess::hasWindowTitled(const QString& title) const
{
    return !windows([&](const X11Window& window) { return window.title == title; }).isEmpty();
}

bool AppProcess::closeWithReturn(const QString& title) const
{
    const std::optional<X11Window> window = waitForWindowTitled(title);
    if (!window || !Desktop::waitUntilFocused(window->id))
        return false;
    Desktop::key(QStringLiteral("Return"));
    return Desktop::waitUntil([&] {
        const X11Window now = X11Windows::refreshed(window->id);
        return now.id == 0 || !now.viewable;
    });
}

QList<X11Window> AppProcess::childWindows(const std::function<bool(const X11Window&)>& accept) const
{
    QList<X11Window> found;
    for (const qint64 child : childProcesses(m_pid))
        found << X11Windows::viewable(child, accept);
    return found;
}

namespace Desktop {

bool xdotool(const QStringList& arguments)
{
    return OverlayX11Session::xdotool(arguments);
}

namespace {

// The keysym of one key of a chord as the tests name it: the modifiers, Print, a lower-case letter or a digit; 0 for
// any other.
xcb_keysym_t chordKeysym(const QString& name)
{
    static const QHash<QString, xcb_keysym_t> named {
        {QStringLiteral("shift"), 0xffe1}, {QStringLiteral("ctrl"), 0xffe3}, {QStringLiteral("alt"), 0xffe9},
        {QStringLiteral("super"), 0xffeb}, {QStringLiteral("Print"), 0xff61},
    };
    if (const auto found = named.constFind(name); found != named.constEnd())
        return *found;
    if (name.size() == 1 && ((name[0] >= u'a' && name[0] <= u'z') || (name[0] >= u'0' && name[0] <= u'9')))
        return xcb_keysym_t(name[0].unicode());
    return 0;
}

// Presses `keysyms` the way a keyboard does: each at the keycode the keymap holds it at without a modifier, pressed
// in order and released in reverse; with `focusFirst`, the keyboard's focus goes to that window first, in the same
// breath. False, having pressed nothing, when a keysym is not on the keymap. (xdotool may type a key such as Print
// through a keycode it maps to it for the moment, which a program's grab of the key's own keycode never sees.)
bool pressKeysyms(const std::vector<xcb_keysym_t>& keysyms, xcb_window_t focusFirst = XCB_NONE)
{
    const std::unique_ptr<XcbConnection> connection = XcbConnection::open();
    if (!connection)
        return false;
    xcb_connection_t* c = connection->get();
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
    if (!symbols)
        return false;
    const xcb_setup_t* setup = xcb_get_setup(c);
    std::vector<xcb_keycode_t> codes;
    for (const xcb_keysym_t keysym : keysyms) {
        xcb_keycode_t code = 0;
        for (int candidate = setup->min_keycode; keysym != 0 && code == 0 && candidate <= setup->max_keycode; ++candidate) {
            if (xcb_key_symbols_get_keysym(symbols, xcb_keycode_t(candidate), 0) == keysym)
                code = xcb_keycode_t(candidate);
        }
        if (code == 0)
            break;
        codes.push_back(code);
    }
    xcb_key_symbols_free(symbols);
    if (codes.size() != keysyms.size())
        return false;
    if (focusFirst != XCB_NONE)
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, focusFirst, XCB_CURRENT_TIME);
    for (const xcb_keycode_t code : codes)
        xcb_test_fake_input(c, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    for (auto code = codes.rbegin(); code != codes.rend(); ++code)
        xcb_test_fake_input(c, XCB_KEY_RELEASE, *code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    // Sent once the server has answered a request made after them.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return !xcb_connection_has_error(c);
}

// `keys` pressed as pressKeysyms() does; false, having pressed nothing, when a key is not one chordKeysym knows.
bool pressChord(const QString& keys)
{
    std::vector<xcb_keysym_t> keysyms;
    for (const QString& name : keys.split(QLatin1Char('+'))) {
        const xcb_keysym_t keysym = chordKeysym(name);
        if (keysym == 0)
            return false;
        keysyms.push_back(keysym);
    }
    return pressKeysyms(keysyms);
}

}  // namespace

bool key(const QString& keys)
{
    return pressChord(keys) || xdotool({QStringLiteral("key"), keys});
}

bool escapeRightAfterFocusMovesTo(uint32_t window)
{
    constexpr xcb_keysym_t escape = 0xff1b;
    return pressKeysyms({escape}, window);
}

bool type(const QString& text)
{
    return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
}

bool click(const QPoint& at, int button)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                    QStringLiteral("sleep"), QStringLiteral("0.1"), QStringLiteral("click"), QString::number(button)});
}

bool doubleClick(const QPoint& at)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                    QStringLiteral("sleep"), QStringLiteral("0.1"), QStringLiteral("click"),
                    QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"), QStringLiteral("80"),
                    QStringLiteral("1")});
}

bool drag(const QPoint& from, const QPoint& to)
{
    return OverlayX11Session::dragSlowly(from, to);
}

QImage screenshot()
{
    return screenshot(QRect(0, 0, 65535, 65535));
}

QImage screenshot(const QRect& area)
{
    return ScreenReader::read(area);
}

QString readText(const QImage& image, int enlargement)
{
    // The reader `vellumix capture-text` runs, kept loaded in this process: a command started for every read cost
    // about a third of a processor-second, mostly its start, and a test waiting on what a panel says reads it often.
    static TextRecognitionModule engines;
    static QImage lastImage;
    static int lastEnlargement = 0;
    static QString lastText;
    if (enlargement == lastEnlargement && !image.isNull() && image == lastImage)
        return lastText;
    const TextRecognitionManager reader(engines, testPools());
    const QImage larger = enlargement == 1 ? image
                                           : image.scaled(image.size() * enlargement, Qt::IgnoreAspectRatio,
                                                          Qt::SmoothTransformation);
    // Read as the command reads its file: from a PNG, which keeps the pixels and sets the format they come in.
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !larger.save(&buffer, "PNG"))
        return {};
    const QImage decoded = ImageDecoding::decode(png).image;
    if (decoded.isNull())
        return {};
    try {
        lastText = waitForTask(reader.extractFullText(decoded));
        lastImage = image;
        lastEnlargement = enlargement;
        return lastText;
    } catch (const std::exception& error) {
        std::cerr << "the text could not be read: " << error.what() << "\n";
        return {};
    }
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    return OverlayX11Session::waitUntil(condition, timeoutMs);
}

// Only the area is read while waiting (the whole screen of every check cost more than the program waited on), padded
// as QImage::copy pads when it reaches past the screen, so it compares with a part copied from a whole screenshot.
static QImage screenshotOf(const QRect& area)
{
    const QImage shot = screenshot(area);
    return shot.size() == area.size() ? shot : screenshot().copy(area);
}

bool waitUntilChanged(const QRect& area, const QImage& before, int timeoutMs)
{
    return waitUntil([&] { return screenshotOf(area) != before; }, timeoutMs);
}

bool hover(const QRect& area, int timeoutMs)
{
    const QImage before = screenshotOf(area);
    return xdotool({QStringLiteral("mousemove"), QString::number(area.center().x()), QString::number(area.center().y())})
        && waitUntilChanged(area, before, timeoutMs);
}

namespace {

// Whether the keyboard's focus is in `window` or a window inside it.
bool focusIsInside(XcbConnection& connection, uint32_t window)
{
    xcb_connection_t* c = connection.get();
    xcb_get_input_focus_reply_t* focus = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    xcb_window_t at = focus ? focus->focus : XCB_NONE;
    std::free(focus);
    // Up from the focus to the root: the window itself or one of its ancestors.
    for (int depth = 0; at != XCB_NONE && at != connection.root() && depth < 16; ++depth) {
        if (at == window)
            return true;
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, at), nullptr);
        at = tree ? tree->parent : XCB_NONE;
        std::free(tree);
    }
    return false;
}

}  // namespace

bool waitUntilFocused(uint32_t window, int timeoutMs)
{
    const std::unique_ptr<XcbConnection> connection = XcbConnection::open();
    return connection && waitUntil([&] { return focusIsInside(*connection, window); }, timeoutMs);
}

bool waitUntilFocusLeft(uint32_t window, int timeoutMs)
{
    const std::unique_ptr<XcbConnection> connection = XcbConnection::open();
    return connection && waitUntil([&] { return !focusIsInside(*connection, window); }, timeoutMs);
}

bool focus(uint32_t window, int timeoutMs)
{
    return waitUntil(
        [window] {
            xdotool({QStringLiteral("windowactivate"), QString::number(window)});
            return waitUntilFocused(window, 2000);
        },
        timeoutMs);
}

bool waitUntilInputTaken(int timeoutMs)
{
    return waitUntil([] { return !OverlayX11Session::keyboardIsFree(); }, timeoutMs);
}

void pause(int milliseconds)
{
    OverlayX11Session::pause(milliseconds);
}

}  // namespace Desktop

QList<qint64> AppProcess::allChildren() const
{
    QList<qint64> found;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(m_pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(tasks.filePath(task + QStringLiteral("/children")));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& pid : file.readAll().split(' ')) {
            if (pid.trimmed().toLongLong() > 0)
                found << pid.trimmed().toLongLong();
        }
    }
    return found;
}

QList<QImage> AppProcess::historyImages() const
{
    const QDir history(QDir(dataDir()).filePath(QStringLiteral("History")));
    QFile index(history.filePath(QStringLiteral("index.json")));
    if (!index.open(QIODevice::ReadOnly))
        return {};
    QList<std::pair<double, QString>> items;
    for (const QJsonValue& value : QJsonDocument::fromJson(index.readAll()).object().value(QStringLiteral("items")).toArray()) {
        const QJsonObject item = value.toObject();
        items.append({item.value(QStringLiteral("createdAt")).toDouble(),
                      history.filePath(QStringLiteral("images/") + item.value(QStringLiteral("imageFilename")).toString())});
    }
    std::sort(items.begin(), items.end());
    QList<QImage> images;
    for (const auto& item : items)
        images << QImage(item.second);
    return images;
}
