#include "UI/FreshKeysOnly.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

FreshKeysOnly::FreshKeysOnly(QWidget* window)
    : QObject(window)
    , m_window(window)
{
    // Keys go to the focused button, not to the window: watch the application and keep to this window's widgets.
    qApp->installEventFilter(this);
}

void FreshKeysOnly::guard(QWidget* window)
{
    new FreshKeysOnly(window);
}

bool FreshKeysOnly::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return QObject::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != m_window)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const QWindow* handle = m_window->windowHandle();
    const bool onScreen = m_window->isVisible() && handle && handle->isExposed();
    // Asked before each new press: let it through, so the press itself arrives.
    if (type == QEvent::ShortcutOverride && !key->isAutoRepeat() && onScreen)
        return QObject::eventFilter(watched, event);
    if (type == QEvent::KeyPress && !key->isAutoRepeat() && onScreen)
        m_pressedHere.insert(key->key());
    const bool fresh = onScreen && m_pressedHere.contains(key->key());
    if (type == QEvent::KeyRelease && !key->isAutoRepeat())
        m_pressedHere.remove(key->key());
    if (fresh)
        return QObject::eventFilter(watched, event);
    event->accept();
    return true;
}
