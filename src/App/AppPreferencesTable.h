#pragma once

// Every stored user setting, declared once: AppPreferences derives each one's key (the setting's own name),
// default, member, getter, setter, property and change signal from these rows. A new setting is one row here.

// Switches: Booleans. X(name, Name, default)
#define VX_APP_PREFERENCES_SWITCHES(X)                                            \
    X(playSound, PlaySound, true)                                                 \
    X(autoCopyToClipboard, AutoCopyToClipboard, false)                            \
    X(showThumbnail, ShowThumbnail, true)                                         \
    X(openAnnotationEditorAfterCapture, OpenAnnotationEditorAfterCapture, false)  \
    X(capturePresetsEnabled, CapturePresetsEnabled, true)                         \
    X(rememberLastCaptureSelection, RememberLastCaptureSelection, true)           \
    X(autoScrollDuringScrollingCapture, AutoScrollDuringScrollingCapture, true)   \
    X(freezeScreenDuringCapture, FreezeScreenDuringCapture, true)                 \
    X(confirmURLSchemeActions, ConfirmURLSchemeActions, false)                    \
    X(historyEnabled, HistoryEnabled, true)                                       \
    X(historyPaused, HistoryPaused, false)

// Counts: whole numbers within 1...maximum: a stored value outside reads as the default, an assigned one is
// clamped. X(name, Name, default, maximum)
#define VX_APP_PREFERENCES_COUNTS(X)                                    \
    X(selfTimerDurationSeconds, SelfTimerDurationSeconds, 5, 60)        \
    X(quickAccessMaxCount, QuickAccessMaxCount, 5, 5)                   \
    X(historyMaxCount, HistoryMaxCount, 50, 500)                        \
    X(historyMaxAgeDays, HistoryMaxAgeDays, 30, 365)

// Choices: enumerations stored as their raw value text; an unknown text reads as the default.
// X(Type, name, Name, default)
#define VX_APP_PREFERENCES_CHOICES(X)                                                                  \
    X(ImageFormatPreference, defaultImageFormat, DefaultImageFormat, ImageFormatPreference::png)       \
    X(AnnotationToolType, lastAnnotationTool, LastAnnotationTool, AnnotationToolType::freehand)        \
    X(QuickAccessPosition, quickAccessPosition, QuickAccessPosition, QuickAccessPosition::bottomRight)

// Encoded values: stored as JSON data (Type::encode / Type::decode); data that does not decode reads as the
// default. X(Type, name, Name, default)
#define VX_APP_PREFERENCES_ENCODED(X) X(CapturePreset, capturePreset, CapturePreset, CapturePreset::freeform())

// Kept by hand in AppPreferences: lastCaptureSelection (optional JSON data, removed when absent) and
// launchAtLogin (the login item itself, no key).
