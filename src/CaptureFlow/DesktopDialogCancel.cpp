/*
 * Tells a cancelled desktop dialog from other failures by rethrowing the stored exception and
 * looking at its type and kind.
 */
#include "CaptureFlow/DesktopDialogCancel.h"

#include "Capture/CaptureError.h"
#include "Capture/ScreenContentError.h"
#include "Platform/LogCategories.h"

#include <optional>

namespace DesktopDialogCancel {

bool endedTheFlow(std::exception_ptr failure)
{
    // An optional, so that a cancel with an empty message still counts as one.
    std::optional<QString> cancelled;
    try {
        // `failure` must hold an exception: rethrowing a null pointer is undefined.
        std::rethrow_exception(failure);
    } catch (const CaptureError& error) {
        if (error.kind() == CaptureError::Kind::cancelled)
            cancelled = error.message();
    } catch (const ScreenContentError& error) {
        if (error.kind() == ScreenContentError::Kind::cancelled)
            cancelled = error.errorDescription();
    } catch (...) {
    }
    if (cancelled)
        qCInfo(lcCapture).noquote() << QStringLiteral("The flow ended: %1").arg(*cancelled);
    return cancelled.has_value();
}

}  // namespace DesktopDialogCancel
