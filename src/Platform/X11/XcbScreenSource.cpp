/*
 * Lists the monitors with their geometry in device pixels and in points, finds the pointer and the
 * focused screen among them, and signals when the arrangement changes. Questions go over one
 * connection and change events over another. nativeScreens() reads and orders the monitors, and
 * screens() adds scale and work area, from Qt's matching screen or else from the X properties. The
 * list is read anew on each call, so a receiver of screensChanged() gets the new state by asking
 * again.
 */
#include "Platform/X11/XcbScreenSource.h"

#include "Platform/MonitorChoice.h"
#include "Platform/RandrMonitorList.h"
#include "Platform/X11/XcbConnection.h"
#include "Platform/X11/XcbScaleFactor.h"

#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QSocketNotifier>
#include <QWindow>

#include <xcb/randr.h>

#include <algorithm>
#include <cstdlib>

namespace {

template <typename Reply>
struct FreeDeleter
{
    void operator()(Reply* reply) const { std::free(reply); }
};
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeDeleter<Reply>>;

// Monitor names are atoms, and an atom's name never changes while the server runs: ask once per atom.
QString atomName(xcb_connection_t* connection, xcb_atom_t atom)
{
    static QHash<xcb_atom_t, QString> known;
    if (const auto found = known.constFind(atom); found != known.constEnd())
        return *found;
    ReplyPtr<xcb_get_atom_name_reply_t> reply(
        xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, atom), nullptr));
    // A failed request is not stored, so the next call asks again.
    if (!reply)
        return {};
    const QString name = QString::fromUtf8(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
    known.insert(atom, name);
    return name;
}

// The work area of the current desktop, from the window manager; nothing without one.
std::optional<QRect> workArea(XcbConnection& x)
{
    xcb_connection_t* c = x.get();
    auto readCardinals = [&](const char* name) {
        std::vector<quint32> values;
        ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            c, xcb_get_property(c, 0, x.root(), x.atom(name), XCB_ATOM_CARDINAL, 0, 1024), nullptr));
        if (reply && reply->format == 32) {
            const auto* data = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
            values.assign(data, data + xcb_get_property_value_length(reply.get()) / 4);
        }
        return values;
    };
    // Holds four numbers per desktop: x, y, width, height.
    const std::vector<quint32> areas = readCardinals("_NET_WORKAREA");
    const std::vector<quint32> current = readCardinals("_NET_CURRENT_DESKTOP");
    size_t desktop = current.empty() ? 0 : current.front();
    if (areas.size() < 4)
        return std::nullopt;
    // With eight numbers (two desktops), desktop 1 needs (1 + 1) * 4 = 8 and is read from offset
    // 4; desktop 2 would need 12, so the first desktop's area is used instead of reading past the
    // end.
    if ((desktop + 1) * 4 > areas.size())
        desktop = 0;
    const quint32* area = areas.data() + desktop * 4;
    return QRect(int(area[0]), int(area[1]), int(area[2]), int(area[3]));
}

// Qt's own screen for a monitor when Qt runs on this display. Qt keeps a screen's top-left in device pixels and
// divides only its size by the scale.
const QScreen* qtScreenFor(const PlatformScreen& screen)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())
        || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    for (const QScreen* candidate : QGuiApplication::screens()) {
        const QRect logical = candidate->geometry();
        // A Qt screen of 1280x720 at ratio 1.5 compares as 1920x1080. Position and size must both
        // match exactly, or the caller works out the scale itself.
        const QSize nativeSize = (QSizeF(logical.size()) * candidate->devicePixelRatio()).toSize();
        if (QRect(logical.topLeft(), nativeSize) == screen.nativeGeometry)
            return candidate;
    }
    return nullptr;
}

}  // namespace

XcbScreenSource::XcbScreenSource(std::unique_ptr<XcbConnection> queries, std::unique_ptr<XcbConnection> events)
    : m_queries(std::move(queries))
    , m_events(std::move(events))
{
    m_randr = RandrMonitorList::support(m_queries->get());
    watchForChanges();
}

XcbScreenSource::~XcbScreenSource() = default;

std::unique_ptr<XcbScreenSource> XcbScreenSource::create(QString* reason)
{
    auto queries = XcbConnection::open(reason);
    if (!queries)
        return nullptr;
    // A separate connection, because waiting for a reply also moves arrived events from the socket
    // into xcb's queue, where the socket notifier would not see them.
    auto events = XcbConnection::open(reason);
    if (!events)
        return nullptr;
    return std::unique_ptr<XcbScreenSource>(new XcbScreenSource(std::move(queries), std::move(events)));
}

std::vector<PlatformScreen> XcbScreenSource::nativeScreens()
{
    xcb_connection_t* c = m_queries->get();
    const std::vector<RandrMonitorList::Monitor> listed = RandrMonitorList::read(c, m_queries->screen(), m_randr);
    const std::vector<MonitorChoice::Monitor> monitors = RandrMonitorList::toChoose(listed);
    std::vector<PlatformScreen> screens;
    // The indices refer to `monitors` but are used on `listed`, so both must keep the same order.
    for (const size_t i : MonitorChoice::screenListOrder(monitors)) {
        const RandrMonitorList::Monitor& m = listed[i];
        PlatformScreen screen;
        screen.name = m.nameAtom != XCB_NONE ? atomName(c, m.nameAtom) : QString::fromStdString(m.outputName);
        screen.nativeGeometry = QRect(m.x, m.y, m.width, m.height);
        // Exactly one primary: the first of the screen list.
        screen.primary = screens.empty();
        screens.push_back(screen);
    }
    return screens;
}

std::vector<PlatformScreen> XcbScreenSource::screens()
{
    std::vector<PlatformScreen> screens = nativeScreens();
    const std::optional<QRect> area = workArea(*m_queries);
    std::optional<QString> resources;
    int index = -1;
    for (PlatformScreen& screen : screens) {
        // Counted before the `continue` below, so that it stays the screen's place in the list,
        // which picks unnamed entries of QT_SCREEN_SCALE_FACTORS.
        ++index;
        screen.displayID = PlatformScreen::displayIdentifier(screen.name);
        if (const QScreen* qt = qtScreenFor(screen)) {
            screen.devicePixelRatio = qt->devicePixelRatio();
            screen.geometry = QRectF(qt->geometry());
            screen.availableGeometry = QRectF(qt->availableGeometry());
            continue;
        }
        // Without Qt's X11 platform (the command line), the same ratio Qt would give, applied as Qt applies it.
        if (!resources)
            resources = XcbScaleFactor::resourceManager(*m_queries);
        const double ratio = XcbScaleFactor::forScreen(*resources, screen.name, index);
        const QRect native = screen.nativeGeometry;
        // The work area spans the whole desktop, so each screen takes its own part. Without an
        // area, or when none of it lies on this screen, the full screen counts as usable.
        const QRect available = area ? area->intersected(native) : QRect();
        const QRect usable = available.isEmpty() ? native : available;
        screen.devicePixelRatio = ratio;
        screen.geometry = QRectF(QPointF(native.topLeft()), QSizeF(native.size()) / ratio);
        // Only the offset within the screen is divided. For a 2560x1440 screen at (1920, 0) with
        // ratio 2 and a 40 pixel panel on top, the available area starts at (1920, 20) and
        // measures 1280x700.
        screen.availableGeometry = QRectF(QPointF(native.topLeft()) + QPointF(usable.topLeft() - native.topLeft()) / ratio,
                                          QSizeF(usable.size()) / ratio);
    }
    return screens;
}

std::optional<QPointF> XcbScreenSource::pointerPosition()
{
    xcb_connection_t* c = m_queries->get();
    ReplyPtr<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(c, xcb_query_pointer(c, m_queries->root()), nullptr));
    // `same_screen` is false when the pointer is on another X screen, where the coordinates don't
    // apply to this root window.
    if (!reply || !reply->same_screen)
        return std::nullopt;
    const QPoint native(reply->root_x, reply->root_y);
    // Device pixels become points around the origin of the screen that holds the pointer.
    const std::vector<PlatformScreen> all = screens();
    // The choice is made in device pixels, as the server reports the pointer; its index is then
    // used on `all`.
    const MonitorChoice::Choice choice =
        MonitorChoice::choose(nativeMonitorsOf(all), MonitorChoice::AtPoint{double(native.x()), double(native.y())});
    if (const auto* chosen = std::get_if<MonitorChoice::Chosen>(&choice)) {
        const PlatformScreen& screen = all[chosen->index];
        const QPointF origin = screen.nativeGeometry.topLeft();
        // A pointer at (2920, 500) on a screen at (1920, 0) with ratio 2 becomes (2420, 250).
        return origin + (QPointF(native) - origin) / std::max(screen.devicePixelRatio, 1.0);
    }
    // No screen was chosen, so there is no scale to apply and the device pixels are returned.
    return QPointF(native);
}

std::optional<QString> XcbScreenSource::focusedScreenName()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || !QGuiApplication::focusWindow())
        return std::nullopt;
    const QScreen* focused = QGuiApplication::focusWindow()->screen();
    if (!focused)
        return std::nullopt;
    for (const PlatformScreen& screen : screens()) {
        // Compared in Qt's coordinates, which screens() copies from Qt for the screens it matched.
        if (screen.geometry == QRectF(focused->geometry()))
            return screen.name;
    }
    return std::nullopt;
}

void XcbScreenSource::watchForChanges()
{
    // The socket notifier needs an application's event loop; without one the lists still work, but
    // no changes are signalled.
    if (!QCoreApplication::instance())
        return;
    xcb_connection_t* c = m_events->get();
    // RandR reports outputs that come and go; monitors made or removed with `xrandr --setmonitor` only show as a
    // ConfigureNotify of the root window; a panel that changes the work area shows as a root property change.
    const uint32_t rootEvents = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, m_events->root(), XCB_CW_EVENT_MASK, &rootEvents);
    m_workAreaAtom = m_events->atom("_NET_WORKAREA");
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c, &xcb_randr_id);
    if (randr && randr->present) {
        m_randrEventBase = randr->first_event;
        // Tells the server which RandR version this client speaks before events are selected. The
        // answer isn't needed, so xcb is told to drop it rather than keep it queued.
        xcb_discard_reply(c, xcb_randr_query_version(c, 1, 5).sequence);
        xcb_randr_select_input(c, m_events->root(),
                               XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE
                                   | XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE);
    }
    // No reply is awaited after these requests, so without the flush they could stay in the buffer
    // and no event would come.
    xcb_flush(c);
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &XcbScreenSource::readEvents);
}

void XcbScreenSource::readEvents()
{
    xcb_connection_t* c = m_events->get();
    // One change of the arrangement arrives as a burst of events (RandR, root configure, work area): the burst
    // read here counts as one change.
    bool changed = false;
    // Read until the queue is empty: events already taken off the socket would not wake the
    // notifier again.
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        // The top bit only marks events sent by another client, so it is masked off before
        // comparing.
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CONFIGURE_NOTIFY) {
            changed = changed || reinterpret_cast<xcb_configure_notify_event_t*>(event)->window == m_events->root();
        } else if (type == XCB_PROPERTY_NOTIFY) {
            changed = changed || reinterpret_cast<xcb_property_notify_event_t*>(event)->atom == m_workAreaAtom;
        } else if (m_randrEventBase != 0
                   && (type == m_randrEventBase + XCB_RANDR_SCREEN_CHANGE_NOTIFY || type == m_randrEventBase + XCB_RANDR_NOTIFY)) {
            changed = true;
        }
        std::free(event);
    }
    // A broken connection can leave its socket readable for good, which would call this method
    // over and over.
    if (xcb_connection_has_error(c))
        m_notifier->setEnabled(false);
    // Emitted after the loop, so receivers run once per burst and with the events already freed.
    if (changed)
        emit screensChanged();
}
