/*
 * Finds the monitors by trying three sources in turn: Qt's screens, the compositor's outputs, then
 * the size of one screenshot. Each result goes through WaylandScreenLayout, so callers get
 * root-pixel geometry whichever source answered. Only Qt's screens are followed for changes; the
 * outputs are kept for the life of the process, and the screenshot's size for that of the object.
 */
#include "Platform/Wayland/WaylandScreenSource.h"

#include "Platform/LogCategories.h"
#include "Platform/PlatformCaptureError.h"
#include "Platform/Wayland/WaylandOutputList.h"
#include "Platform/Wayland/WaylandScreenLayout.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

WaylandScreenSource::WaylandScreenSource(Shooter shooter, QObject* parent)
    : ScreenSource(parent)
    , m_shooter(std::move(shooter))
{
    if (qtOnWayland())
        watchQtScreens();
}

bool WaylandScreenSource::qtOnWayland()
{
    // The cast yields null without an application or with a plain QCoreApplication, so the
    // platform name is only asked of a GUI one.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance())
        && QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

std::vector<PlatformScreen> WaylandScreenSource::qtScreens()
{
    if (!qtOnWayland())
        return {};
    std::vector<WaylandScreenLayout::Output> outputs;
    QList<QScreen*> all = QGuiApplication::screens();
    // The primary first, the others in Qt's order.
    if (QScreen* primary = QGuiApplication::primaryScreen(); primary && all.removeOne(primary))
        all.prepend(primary);
    for (const QScreen* screen : std::as_const(all))
        outputs.push_back({screen->name(), screen->geometry(), screen->devicePixelRatio()});
    return WaylandScreenLayout::screens(outputs);
}

// Leaves the screenshot out, so that the code taking it can ask for the desktop's extent here
// without calling the shooter again.
std::vector<PlatformScreen> WaylandScreenSource::currentScreens()
{
    if (qtOnWayland())
        return qtScreens();
    // Read once: a process without Qt's platform runs one command, for which the monitors stay as they are.
    static const std::vector<PlatformScreen> outputs = [] {
        // A failed read is kept as an empty list as well, so the compositor is not asked a second
        // time.
        const std::optional<std::vector<WaylandScreenLayout::Output>> read = WaylandOutputList::read();
        return read ? WaylandScreenLayout::screens(*read) : std::vector<PlatformScreen>();
    }();
    return outputs;
}

std::vector<PlatformScreen> WaylandScreenSource::screens()
{
    if (std::vector<PlatformScreen> current = currentScreens(); !current.empty())
        return current;
    // An empty result also counts as measured: a null image or a PlatformCaptureError is not
    // followed by another screenshot at the next call.
    if (!m_portalScreens) {
        try {
            const QImage shot = m_shooter ? m_shooter() : QImage();
            // At scale 1 the image's pixels are the root pixels: a 2560x1440 shot gives one screen
            // of that size at (0, 0).
            m_portalScreens = shot.isNull()
                ? std::vector<PlatformScreen>()
                : WaylandScreenLayout::screens({{QStringLiteral("WAYLAND"), shot.rect(), 1.0}});
        } catch (const PlatformCaptureError& error) {
            qCWarning(lcCapture).noquote() << "The monitors could not be measured through the screenshot portal:"
                                           << error.reason();
            m_portalScreens = std::vector<PlatformScreen>();
        }
    }
    return *m_portalScreens;
}

std::optional<QString> WaylandScreenSource::focusedScreenName()
{
    // Qt has a focus window only while a window of this program holds the focus; otherwise no name
    // is given.
    if (!qtOnWayland() || !QGuiApplication::focusWindow() || !QGuiApplication::focusWindow()->screen())
        return std::nullopt;
    return QGuiApplication::focusWindow()->screen()->name();
}

void WaylandScreenSource::watchQtScreens()
{
    auto watch = [this](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, &WaylandScreenSource::announceChange);
        connect(screen, &QScreen::physicalDotsPerInchChanged, this, &WaylandScreenSource::announceChange);
    };
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
    // The static cast holds because the constructor comes here only after qtOnWayland() has found
    // a QGuiApplication.
    auto* application = static_cast<QGuiApplication*>(QCoreApplication::instance());
    connect(application, &QGuiApplication::screenAdded, this, [this, watch](QScreen* screen) {
        // A screen added later needs its own connections; those of a removed one end with its
        // QScreen.
        watch(screen);
        announceChange();
    });
    connect(application, &QGuiApplication::screenRemoved, this, &WaylandScreenSource::announceChange);
    connect(application, &QGuiApplication::primaryScreenChanged, this, &WaylandScreenSource::announceChange);
}

// Qt reports one rearrangement as several signals (an output added, then placed, then scaled): one change.
void WaylandScreenSource::announceChange()
{
    if (m_changePending)
        return;
    m_changePending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the signal, so that a change arising while listeners run schedules an
        // announcement of its own.
        m_changePending = false;
        emit screensChanged();
    });
}
