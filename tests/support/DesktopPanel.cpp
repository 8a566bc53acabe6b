/*
 * Runs tint2 on settings in a temporary folder and judges its effect by properties that the window
 * manager and the panel publish on X windows. start() writes the settings, launches the process
 * and polls workArea() until the strip is gone from it; the destructor ends the process and polls
 * until the area is whole again. workArea() and screen() open a connection per call and need no
 * panel, while reservedStrip() finds the panel's window by process id and so needs a started one.
 */
#include "support/DesktopPanel.h"

#include "Platform/X11/XcbConnection.h"
#include "support/OverlayX11Session.h"
#include "support/X11Windows.h"

#include <QFile>
#include <QProcessEnvironment>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// A missing property, another format or a failed request all give an empty list. The request's
// 1024 counts 32-bit units, but the reply's length is in bytes, hence the division by 4.
std::vector<quint32> cardinals(XcbConnection& x, xcb_window_t window, const char* name)
{
    std::vector<quint32> values;
    xcb_connection_t* c = x.get();
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, x.atom(name), XCB_ATOM_CARDINAL, 0, 1024), nullptr);
    if (reply && reply->format == 32) {
        const auto* data = static_cast<const quint32*>(xcb_get_property_value(reply));
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

std::vector<quint32> rootCardinals(XcbConnection& x, const char* name)
{
    return cardinals(x, x.root(), name);
}

// tint2's stock panel (a strip along one edge that the window manager keeps windows out of) with its task list and
// clock but without a tray.
const char* const panelSettings = R"(
panel_items = TC
panel_size = %3 %1
panel_position = %2 horizontal
panel_layer = top
strut_policy = follow_size
panel_dock = 0
wm_menu = 0
taskbar_mode = single_desktop
time1_format = %H:%M
)";

}  // namespace

DesktopPanel::DesktopPanel(Edge edge, int height)
    : m_edge(edge)
    , m_height(height)
{
}

DesktopPanel::~DesktopPanel()
{
    // With no running panel there is nothing to end, and the work area is not waited for.
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return;
    m_process->terminate();
    if (!m_process->waitForFinished(5000)) {
        m_process->kill();
        m_process->waitForFinished(3000);
    }
    // The window manager notices the closed window on its own time, so the process's end alone
    // does not mean that the strip is free.
    OverlayX11Session::waitUntil([] { return workArea() == screen(); }, 5000);
}

bool DesktopPanel::start()
{
    const QString settings = m_folder.filePath(QStringLiteral("tint2rc"));
    QFile file(settings);
    // Fills %1 with the height, %2 with the position and %3 with the width; a top panel of 30 gets
    // "90% 30". The clock's %H:%M stays, as only % with a digit is a marker.
    const QByteArray text = QString::fromLatin1(panelSettings)
                                .arg(m_height)
                                .arg(QLatin1String(m_edge == Edge::top ? "top left" : "bottom center"))
                                .arg(QLatin1String(m_edge == Edge::top ? "90%" : "100%"))
                                .toLatin1();
    if (!file.open(QIODevice::WriteOnly) || file.write(text) < 0)
        return false;
    // Closing flushes Qt's buffer, so tint2 finds the complete settings.
    file.close();
    m_process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Keeps the user's own tint2 configuration and cache out of the test.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_folder.path());
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_folder.path());
    m_process->setProcessEnvironment(environment);
    m_process->setStandardOutputFile(QProcess::nullDevice());
    m_process->setStandardErrorFile(QProcess::nullDevice());
    m_process->start(QStringLiteral("tint2"), {QStringLiteral("-c"), settings});
    if (!m_process->waitForStarted(5000))
        return false;
    // The panel's strut is set once its window is up, and the window manager then announces the smaller area.
    return OverlayX11Session::waitUntil([this] {
        // On a screen 1080 high, bottom() is 1079, so a bottom panel of 30 needs an area that ends
        // at row 1049 or above. An empty area means nothing is announced yet.
        const QRect area = workArea();
        return !area.isEmpty()
            && (m_edge == Edge::top ? area.top() >= m_height : area.bottom() <= screen().bottom() - m_height);
    }, 15000);
}

QRect DesktopPanel::workArea()
{
    const std::unique_ptr<XcbConnection> connection = XcbConnection::open();
    if (!connection)
        return {};
    const std::vector<quint32> areas = rootCardinals(*connection, "_NET_WORKAREA");
    const std::vector<quint32> current = rootCardinals(*connection, "_NET_CURRENT_DESKTOP");
    size_t desktop = current.empty() ? 0 : current.front();
    // The list holds x, y, width and height per desktop, so desktop 1 needs eight values. A
    // shorter list falls back to the first desktop.
    if ((desktop + 1) * 4 > areas.size())
        desktop = 0;
    if (areas.size() < 4)
        return {};
    const quint32* area = areas.data() + desktop * 4;
    return QRect(int(area[0]), int(area[1]), int(area[2]), int(area[3]));
}

QRect DesktopPanel::screen()
{
    const std::unique_ptr<XcbConnection> connection = XcbConnection::open();
    if (!connection)
        return {};
    return QRect(0, 0, connection->screen()->width_in_pixels, connection->screen()->height_in_pixels);
}

QRect DesktopPanel::reservedStrip() const
{
    const std::unique_ptr<XcbConnection> connection = XcbConnection::open();
    if (!connection || !m_process)
        return {};
    const QRect whole = screen();
    for (const X11Window& window : X11Windows::ofProcess(m_process->processId())) {
        // left, right, top, bottom, then the start and end of each: left_y, right_y, top_x, bottom_x
        const std::vector<quint32> strut = cardinals(*connection, window.id, "_NET_WM_STRUT_PARTIAL");
        // The process may own windows that reserve nothing; these are passed over.
        if (strut.size() < 12)
            continue;
        // A QRect made from two points includes both, hence the - 1: a strut of 30 covers rows 0
        // to 29. At the bottom of a screen 1080 high it covers 1050 to 1079.
        if (strut[2] > 0)
            return QRect(QPoint(int(strut[8]), 0), QPoint(int(strut[9]), int(strut[2]) - 1));
        if (strut[3] > 0)
            return QRect(QPoint(int(strut[10]), whole.height() - int(strut[3])), QPoint(int(strut[11]), whole.bottom()));
    }
    return {};
}

QRect DesktopPanel::freeArea(const QRect& monitor, const QList<QRect>& strips)
{
    QRect free = monitor;
    for (const QRect& strip : strips) {
        // Also skips the empty strip of a panel that has none yet.
        if (!strip.intersects(monitor))
            continue;
        // Row 0 of the whole screen, not of the monitor, tells a top strip from a bottom one. With
        // several strips on one edge, the one reaching furthest in decides.
        if (strip.top() == 0)
            free.setTop(std::max(free.top(), strip.bottom() + 1));
        else
            free.setBottom(std::min(free.bottom(), strip.top() - 1));
    }
    return free;
}
