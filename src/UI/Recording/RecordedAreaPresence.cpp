#include "UI/Recording/RecordedAreaPresence.h"

#include "Capture/Recording/RecordedAreaClearance.h"
#include "Platform/LogCategories.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace {

// What the window manager adds around a window, while it is not known yet (before the window is mapped): a title
// bar and a border, generously.
constexpr QMargins expectedDecoration {8, 32, 8, 8};
// Between the area's outline and a window beside it.
constexpr int gap = 16;

QList<QRect> availableScreens()
{
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    return screens;
}

}  // namespace

RecordedAreaPresence::Recording::Recording(RecordedAreaPresence& presence, const QRect& area)
    : m_presence(presence)
    , m_keptClear {area}
{
    m_presence.keepClearOf(m_keptClear);
}

RecordedAreaPresence::Recording::~Recording()
{
    m_presence.keepClearOf({});
}

void RecordedAreaPresence::Recording::alsoKeepClearOf(const QRect& controls)
{
    m_keptClear << controls;
    m_presence.keepClearOf(m_keptClear);
}

RecordedAreaPresence::RecordedAreaPresence(WindowPlacement placement, QObject* parent)
    : QObject(parent)
    , m_placement(placement)
{
}

void RecordedAreaPresence::show(QWidget* window)
{
    m_kept.removeAll(nullptr);
    if (!m_kept.contains(window)) {
        m_kept << window;
        window->installEventFilter(this);
    }
    if (isRecording()) {
        // Only the size counts here: whether it fits anywhere beside the area. A window sizes itself to its
        // contents as it shows; its layout's wish comes close.
        window->ensurePolished();
        QRect frame(QPoint(), window->sizeHint().grownBy(expectedDecoration));
        frame.moveCenter(m_keptClear.first().center());
        if (!frameOutside(frame)) {
            hold(window);
            return;
        }
    }
    window->show();
}

bool RecordedAreaPresence::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Show || !isRecording() || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    auto* window = static_cast<QWidget*>(watched);
    // A window takes its size and place as it handles its show event (a message box fits its texts, a dialog
    // centres itself): that is let happen first, and the result moved before the window is mapped.
    window->removeEventFilter(this);
    QCoreApplication::sendEvent(window, event);
    window->installEventFilter(this);
    if (!moveOut(window, expectedDecoration))
        qCWarning(lcApp) << "A window of ours opens over the recorded area: no screen has room beside it";
    return true;
}

void RecordedAreaPresence::keepClearOf(QList<QRect> rects)
{
    m_keptClear = std::move(rects);
    m_kept.removeAll(nullptr);
    if (isRecording()) {
        for (const QPointer<QWidget>& window : std::as_const(m_kept)) {
            if (!window->isVisible())
                continue;
            // The toolkit may not have heard of the frame yet: it is taken as at least the expected one.
            const QRect frame = window->frameGeometry();
            const QRect client = window->geometry();
            const QMargins decoration(std::max(client.left() - frame.left(), expectedDecoration.left()),
                                      std::max(client.top() - frame.top(), expectedDecoration.top()),
                                      std::max(frame.right() - client.right(), expectedDecoration.right()),
                                      std::max(frame.bottom() - client.bottom(), expectedDecoration.bottom()));
            if (!moveOut(window, decoration))
                hold(window);
        }
        return;
    }
    for (const QPointer<QWidget>& window : std::exchange(m_held, {})) {
        if (window)
            show(window);
    }
}

bool RecordedAreaPresence::moveOut(QWidget* window, const QMargins& decoration) const
{
    const QRect frame = window->geometry().marginsAdded(decoration);
    const std::optional<QRect> clear = frameOutside(frame);
    if (!clear)
        return false;
    // The window's own geometry, inside the frame, is what places it the same before and after it is mapped.
    if (*clear != frame)
        window->setGeometry(clear->marginsRemoved(decoration));
    return true;
}

std::optional<QRect> RecordedAreaPresence::frameOutside(const QRect& frame) const
{
    if (!isRecording())
        return frame;
    // Where the compositor places our windows, none can be sent beside the area.
    if (m_placement.compositorPlacesWindows())
        return std::nullopt;
    return RecordedAreaClearance::frameOutside(frame, m_keptClear, availableScreens(), gap);
}

void RecordedAreaPresence::hold(QWidget* window)
{
    qCInfo(lcApp) << "A window waits for the recording to end: it would be in the movie";
    window->hide();
    m_held.removeAll(nullptr);
    if (!m_held.contains(window))
        m_held << window;
}
