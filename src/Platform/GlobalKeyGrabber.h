#pragma once

#include <QObject>
#include <QString>

#include <memory>

// Takes key combinations for the whole desktop, whichever window has the keyboard focus. A combination is a Qt
// key (Qt::Key) with Shift, Ctrl, Alt and Meta; Caps Lock, Num Lock and Scroll Lock never change whether it
// matches. Each grab carries an id the caller chooses; pressed(id) and released(id) arrive on the main thread,
// released only after a press of the same combination and never for the key's auto-repeat.
class GlobalKeyGrabber : public QObject
{
    Q_OBJECT
public:
    enum class GrabResult {
        grabbed,
        heldByAnotherClient,  // another program already takes this combination
        unknownKey,           // the keyboard has no key for it
        unavailable,          // this session cannot take keys for the whole desktop
    };

    using QObject::QObject;

    virtual bool isActive() const = 0;
    // Replaces an earlier grab with the same id. A result other than grabbed leaves nothing grabbed for `id`.
    virtual GrabResult grab(int id, int key, Qt::KeyboardModifiers modifiers) = 0;
    virtual void ungrab(int id) = 0;
    // A stable name for `id` ("captureArea") and what it does, for desktops that show and remember the shortcuts
    // of each program (the portal's); given before the first grab of `id`. Nothing by default.
    virtual void describe(int id, const QString& name, const QString& description);

signals:
    void pressed(int id);
    void released(int id);
};
