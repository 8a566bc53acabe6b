#pragma once

#include "Platform/GlobalKeyGrabber.h"

#include <QHash>
#include <QKeyCombination>

// Grabs whatever it is asked to (unless told a combination is taken) and lets a test release a grab's keys.
class FakeGlobalKeyGrabber : public GlobalKeyGrabber
{
    Q_OBJECT
public:
    bool isActive() const override { return true; }
    GrabResult grab(int id, int key, Qt::KeyboardModifiers modifiers) override
    {
        const QKeyCombination combination(modifiers, Qt::Key(key));
        if (taken.contains(combination)) {
            grabs.remove(id);
            return GrabResult::heldByAnotherClient;
        }
        grabs.insert(id, combination);
        return GrabResult::grabbed;
    }
    void ungrab(int id) override { grabs.remove(id); }

    // Presses and releases a combination, as the keyboard would.
    void type(QKeyCombination combination)
    {
        for (auto grab = grabs.cbegin(); grab != grabs.cend(); ++grab) {
            if (grab.value() == combination) {
                emit pressed(grab.key());
                emit released(grab.key());
                return;
            }
        }
    }

    QHash<int, QKeyCombination> grabs;
    QList<QKeyCombination> taken;
};
