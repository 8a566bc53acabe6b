#pragma once

#include "App/DesktopIconAction.h"
#include "Capture/CaptureMode.h"
#include "Capture/CaptureSelection.h"
#include "Capture/CaptureTarget.h"
#include "CaptureFlow/CaptureOutputAction.h"
#include "History/CaptureHistoryItem.h"

#include <QCoroTask>
#include <QImage>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

// Everything the link commands reach, as one object: the running application implements it
// (URLCommandOperations), tests a recording fake.
class URLCommandOperating
{
public:
    virtual ~URLCommandOperating() = default;

    // The captures and the recording a link can start. An action replaces the after-capture settings.
    // The all-in-one capture (overlay with its toolbar).
    virtual void startAllInOneCapture() = 0;
    // An interactive capture of the mode.
    virtual void startCapture(CaptureMode mode, std::optional<CaptureOutputAction> action) = 0;
    // The rectangle at once, without an overlay.
    virtual void captureSelection(CaptureSelection selection, std::optional<CaptureOutputAction> action) = 0;
    virtual void replayLastCapture(std::optional<CaptureOutputAction> action) = 0;
    // No identifier: the display under the pointer.
    virtual void startFullScreenCapture(std::optional<quint32> displayID, std::optional<CaptureOutputAction> action) = 0;
    virtual void startSelfTimerCapture(CaptureSelection selection, std::optional<qint64> seconds,
                                       std::optional<CaptureOutputAction> action) = 0;
    // No selection: the user selects the region.
    virtual void startScrollingCapture(std::optional<CaptureSelection> selection, std::optional<bool> autoScroll) = 0;
    // A screen recording (video).
    virtual void startRecording() = 0;

    // Where a link's image can go: the editor, the last capture, a pin, text recognition and Quick Access.
    // Opens the editor; the completion later receives the edited image.
    virtual void presentAnnotationEditor(const QImage& image, std::function<void(const QImage&)> completion) = 0;
    virtual void setLastCapture(const QImage& image) = 0;
    // A new pin, linked to no history item.
    virtual void pinImage(const QImage& image) = 0;
    virtual void extractText(const QImage& image, bool collapsingLinebreaks) = 0;
    // Stores the image as a Quick Access item of the history; nothing when it could not be stored.
    virtual QCoro::Task<std::optional<CaptureHistoryItem>> addQuickAccessItem(const QImage& image) = 0;
    virtual void showQuickAccessOverlay(const CaptureHistoryItem& item, const QImage& image) = 0;

    // The application's windows and settings a link can reach without an image.
    virtual void restoreRecentlyClosedPin() = 0;
    virtual void openHistory() = 0;
    // The tab text as the link gave it.
    virtual void openSettings(const std::optional<QString>& tab) = 0;
    virtual void applyDesktopIcons(DesktopIconAction action) = 0;

    // Where a link's image comes from: a file, the file chooser or the clipboard.
    // The image of a file; throws a LocalizedError whose description the user sees.
    virtual QCoro::Task<QImage> loadImage(const QString& path) = 0;
    // The completion runs only when the user chose a file and it loaded.
    virtual void chooseImageFile(std::function<void(const QImage&)> completion) = 0;
    virtual std::optional<QImage> imageFromClipboard() = 0;

    // Turns a link's region and display into the screens as they are now.
    virtual CaptureTarget::SelectionResolution resolveSelection(const CaptureTarget::PixelRect& rect,
                                                                const CaptureTarget::Display& display) const = 0;
    virtual CaptureTarget::DisplayResolution resolveDisplayID(const CaptureTarget::Display& display) const = 0;

    // The modal questions and warnings a link's command puts to the user.
    // Modal; returns at once, and later links wait until the user has closed it.
    virtual void warn(const QString& title, const QString& message) = 0;
    // Opens the modal question and returns at once; `answered` runs once the user has answered it, with true when
    // the confirm button was pressed.
    virtual void presentConfirmation(const QString& title, const QString& message, const QString& confirmTitle,
                                     std::function<void(bool allowed)> answered) = 0;
};
