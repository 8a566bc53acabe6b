#pragma once

#include <QObject>

#include <memory>

// Sees the Escape key wherever the keyboard focus is, without taking the key from anyone. While it exists it emits
// escapePressed() on the main thread for every press; where the session cannot watch the keyboard it stays silent.
class GlobalEscapeMonitor : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether presses can be seen at all in this session.
    virtual bool isActive() const = 0;

signals:
    void escapePressed();
};
