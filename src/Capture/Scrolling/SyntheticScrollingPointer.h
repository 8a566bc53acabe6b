#pragma once

#include "Capture/Scrolling/ScrollingCapturePointer.h"

class SyntheticPointer;

// The platform's synthetic pointer as a scrolling capture asks after it. Where the desktop does not tell where the
// pointer is, it is where this capture last moved it, if it did. `pointer` outlives this.
class SyntheticScrollingPointer final : public ScrollingCapturePointer
{
public:
    explicit SyntheticScrollingPointer(SyntheticPointer& pointer) : m_pointer(pointer) {}

    std::optional<QPoint> position() override;
    void warp(QPoint rootPosition) override;
    QCoro::Task<bool> readyToPost() override;
    bool canBeAllowed() override;

private:
    SyntheticPointer& m_pointer;
    std::optional<QPoint> m_movedTo;
};
