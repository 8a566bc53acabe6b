#pragma once

#include "Platform/GlobalEscapeMonitor.h"

#include <cstdint>
#include <memory>

class QSocketNotifier;
class XcbConnection;

// Sees the Escape key wherever the keyboard focus is, without taking the key from anyone: XInput 2 raw key
// presses selected on the root window of a connection of its own. While it exists it emits escapePressed()
// on the main thread for every press. Without an X server or XInput 2.1 it stays silent.
class XcbGlobalEscapeMonitor : public GlobalEscapeMonitor
{
    Q_OBJECT

public:
    explicit XcbGlobalEscapeMonitor(QObject* parent = nullptr);
    ~XcbGlobalEscapeMonitor() override;

    bool isActive() const override { return m_notifier != nullptr; }


private:
    void readEvents();

    std::unique_ptr<XcbConnection> m_connection;
    QSocketNotifier* m_notifier = nullptr;
    uint8_t m_xinputOpcode = 0;
    uint8_t m_escapeKeycode = 0;
};
