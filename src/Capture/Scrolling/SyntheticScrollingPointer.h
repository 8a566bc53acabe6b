#pragma once

#include "Capture/Scrolling/ScrollingCapturePointer.h"

class SyntheticPointer;

// The platform's synthetic pointer as a scrolling capture asks after it. `pointer` outlives this.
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
};
