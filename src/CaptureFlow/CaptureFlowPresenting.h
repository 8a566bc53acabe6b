#pragma once

#include "Capture/CaptureSelection.h"

#include <QCoroTask>
#include <QImage>

#include <functional>

// The windows a screenshot flow opens on its way: the annotation editor and the self-timer's countdown.
class CaptureFlowPresenting
{
public:
    virtual ~CaptureFlowPresenting() = default;

    // The completion receives the edited image when the editor is done with it.
    virtual void openAnnotationEditor(const QImage& image, std::function<void(const QImage&)> completion) = 0;
    // Counts down next to the selection; false when the user cancelled.
    virtual QCoro::Task<bool> runSelfTimer(int seconds, CaptureSelection selection) = 0;
};
