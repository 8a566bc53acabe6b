#pragma once

#include <QPointF>
#include <QRectF>

#include <optional>

// The view a selection model works for: where its toolbar lies, and what changed. Main thread.
class CaptureSelectionHost
{
public:
    virtual ~CaptureSelectionHost() = default;

    // Whether a point lies on a visible panel of the toolbar (presses there belong to the toolbar).
    virtual bool isOverToolbar(const QPointF& point) const = 0;
    // Told after every change of the selection with the old value; the model has already re-evaluated the cursor
    // at the pointer.
    virtual void selectionChanged(const std::optional<QRectF>& old) = 0;
};
