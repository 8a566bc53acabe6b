#pragma once

#include "Platform/CursorReader.h"

#include <memory>

class XcbConnection;

// The pointer's image from XFixes, on a connection of its own.
class XcbCursorReader : public CursorReader
{
public:
    explicit XcbCursorReader(std::unique_ptr<XcbConnection> connection);
    ~XcbCursorReader() override;

    std::optional<CursorImage> current() override;

private:
    std::unique_ptr<XcbConnection> m_connection;
    int m_negotiated = -1;  // XFixes version agreed: -1 not asked yet, 0 unavailable, 1 ready
};
