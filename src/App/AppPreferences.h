#pragma once

#include "Annotation/Tools/AnnotationToolType.h"
#include "App/AppPreferencesSnapshot.h"
#include "App/LoginItemAccess.h"
#include "App/QuickAccessPosition.h"
#include "Capture/CapturePreset.h"
#include "Capture/StoredCaptureSelection.h"
#include "Storage/ImageFormatPreference.h"

#include <QObject>

#include <optional>

class UserDefaults;

// Every user setting of the program over a user-defaults store shared by the application and the command line.
// Each key is read once, at creation (a value of the wrong kind, an unknown text or JSON that does not decode
// reads as the default; integers are clamped to their range). Each assignment writes through at once, also when
// the value is unchanged; the change signals fire only on a real change. Main thread only.
class AppPreferences : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool playSound READ playSound WRITE setPlaySound NOTIFY playSoundChanged)
    Q_PROPERTY(bool autoCopyToClipboard READ autoCopyToClipboard WRITE setAutoCopyToClipboard NOTIFY autoCopyToClipboardChanged)
    Q_PROPERTY(bool showThumbnail READ showThumbnail WRITE setShowThumbnail NOTIFY showThumbnailChanged)
    Q_PROPERTY(bool hapticFeedbackEnabled READ hapticFeedbackEnabled WRITE setHapticFeedbackEnabled NOTIFY hapticFeedbackEnabledChanged)
    Q_PROPERTY(bool launchAtLogin READ launchAtLogin WRITE setLaunchAtLogin NOTIFY launchAtLoginChanged)
    Q_PROPERTY(bool openAnnotationEditorAfterCapture READ openAnnotationEditorAfterCapture WRITE setOpenAnnotationEditorAfterCapture NOTIFY openAnnotationEditorAfterCaptureChanged)
    Q_PROPERTY(bool capturePresetsEnabled READ capturePresetsEnabled WRITE setCapturePresetsEnabled NOTIFY capturePresetsEnabledChanged)
    Q_PROPERTY(bool rememberLastCaptureSelection READ rememberLastCaptureSelection WRITE setRememberLastCaptureSelection NOTIFY rememberLastCaptureSelectionChanged)
    Q_PROPERTY(bool autoScrollDuringScrollingCapture READ autoScrollDuringScrollingCapture WRITE setAutoScrollDuringScrollingCapture NOTIFY autoScrollDuringScrollingCaptureChanged)
    Q_PROPERTY(bool freezeScreenDuringCapture READ freezeScreenDuringCapture WRITE setFreezeScreenDuringCapture NOTIFY freezeScreenDuringCaptureChanged)
    Q_PROPERTY(int selfTimerDurationSeconds READ selfTimerDurationSeconds WRITE setSelfTimerDurationSeconds NOTIFY selfTimerDurationSecondsChanged)
    Q_PROPERTY(int quickAccessMaxCount READ quickAccessMaxCount WRITE setQuickAccessMaxCount NOTIFY quickAccessMaxCountChanged)
    Q_PROPERTY(bool confirmURLSchemeActions READ confirmURLSchemeActions WRITE setConfirmURLSchemeActions NOTIFY confirmURLSchemeActionsChanged)
    Q_PROPERTY(bool historyEnabled READ historyEnabled WRITE setHistoryEnabled NOTIFY historyEnabledChanged)
    Q_PROPERTY(bool historyPaused READ historyPaused WRITE setHistoryPaused NOTIFY historyPausedChanged)
    Q_PROPERTY(int historyMaxCount READ historyMaxCount WRITE setHistoryMaxCount NOTIFY historyMaxCountChanged)
    Q_PROPERTY(int historyMaxAgeDays READ historyMaxAgeDays WRITE setHistoryMaxAgeDays NOTIFY historyMaxAgeDaysChanged)
    Q_PROPERTY(QString defaultImageFormatRawValue READ defaultImageFormatRawValue NOTIFY defaultImageFormatChanged)
    Q_PROPERTY(QString quickAccessPositionRawValue READ quickAccessPositionRawValue NOTIFY quickAccessPositionChanged)
    Q_PROPERTY(QString lastAnnotationToolRawValue READ lastAnnotationToolRawValue NOTIFY lastAnnotationToolChanged)

public:
    // The keys in the defaults (each property's own name; launchAtLogin has none).
    struct Keys
    {
        static inline const QString playSound = QStringLiteral("playSound");
        static inline const QString autoCopyToClipboard = QStringLiteral("autoCopyToClipboard");
        static inline const QString showThumbnail = QStringLiteral("showThumbnail");
        static inline const QString hapticFeedbackEnabled = QStringLiteral("hapticFeedbackEnabled");
        static inline const QString openAnnotationEditorAfterCapture = QStringLiteral("openAnnotationEditorAfterCapture");
        static inline const QString defaultImageFormat = QStringLiteral("defaultImageFormat");
        static inline const QString lastAnnotationTool = QStringLiteral("lastAnnotationTool");
        static inline const QString capturePresetsEnabled = QStringLiteral("capturePresetsEnabled");
        static inline const QString capturePreset = QStringLiteral("capturePreset");
        static inline const QString lastCaptureSelection = QStringLiteral("lastCaptureSelection");
        static inline const QString rememberLastCaptureSelection = QStringLiteral("rememberLastCaptureSelection");
        static inline const QString autoScrollDuringScrollingCapture = QStringLiteral("autoScrollDuringScrollingCapture");
        static inline const QString freezeScreenDuringCapture = QStringLiteral("freezeScreenDuringCapture");
        static inline const QString selfTimerDurationSeconds = QStringLiteral("selfTimerDurationSeconds");
        static inline const QString quickAccessPosition = QStringLiteral("quickAccessPosition");
        static inline const QString quickAccessMaxCount = QStringLiteral("quickAccessMaxCount");
        static inline const QString confirmURLSchemeActions = QStringLiteral("confirmURLSchemeActions");
        static inline const QString historyEnabled = QStringLiteral("historyEnabled");
        static inline const QString historyPaused = QStringLiteral("historyPaused");
        static inline const QString historyMaxCount = QStringLiteral("historyMaxCount");
        static inline const QString historyMaxAgeDays = QStringLiteral("historyMaxAgeDays");
    };

    explicit AppPreferences(UserDefaults& defaults, LoginItemAccess loginItem = LoginItemAccess::system(),
                            QObject* parent = nullptr);
    ~AppPreferences() override;

    bool playSound() const { return m_playSound; }
    bool autoCopyToClipboard() const { return m_autoCopyToClipboard; }
    bool showThumbnail() const { return m_showThumbnail; }
    bool hapticFeedbackEnabled() const { return m_hapticFeedbackEnabled; }
    bool launchAtLogin() const { return m_launchAtLogin; }
    bool openAnnotationEditorAfterCapture() const { return m_openAnnotationEditorAfterCapture; }
    ImageFormatPreference defaultImageFormat() const { return m_defaultImageFormat; }
    AnnotationToolType lastAnnotationTool() const { return m_lastAnnotationTool; }
    bool capturePresetsEnabled() const { return m_capturePresetsEnabled; }
    CapturePreset capturePreset() const { return m_capturePreset; }
    std::optional<StoredCaptureSelection> lastCaptureSelection() const { return m_lastCaptureSelection; }
    bool rememberLastCaptureSelection() const { return m_rememberLastCaptureSelection; }
    bool autoScrollDuringScrollingCapture() const { return m_autoScrollDuringScrollingCapture; }
    bool freezeScreenDuringCapture() const { return m_freezeScreenDuringCapture; }
    int selfTimerDurationSeconds() const { return m_selfTimerDurationSeconds; }
    QuickAccessPosition quickAccessPosition() const { return m_quickAccessPosition; }
    int quickAccessMaxCount() const { return m_quickAccessMaxCount; }
    bool confirmURLSchemeActions() const { return m_confirmURLSchemeActions; }
    bool historyEnabled() const { return m_historyEnabled; }
    bool historyPaused() const { return m_historyPaused; }
    int historyMaxCount() const { return m_historyMaxCount; }
    int historyMaxAgeDays() const { return m_historyMaxAgeDays; }

    QString defaultImageFormatRawValue() const { return m_defaultImageFormat.rawValue(); }
    QString quickAccessPositionRawValue() const { return m_quickAccessPosition.rawValue(); }
    QString lastAnnotationToolRawValue() const { return m_lastAnnotationTool.rawValue(); }

    void setPlaySound(bool value);
    void setAutoCopyToClipboard(bool value);
    void setShowThumbnail(bool value);
    void setHapticFeedbackEnabled(bool value);
    // Changes the login item only when the value changes; when that fails the real state is read back.
    void setLaunchAtLogin(bool value);
    void setOpenAnnotationEditorAfterCapture(bool value);
    void setDefaultImageFormat(ImageFormatPreference value);
    void setLastAnnotationTool(AnnotationToolType value);
    void setCapturePresetsEnabled(bool value);
    void setCapturePreset(const CapturePreset& value);
    // Nothing removes the key.
    void setLastCaptureSelection(const std::optional<StoredCaptureSelection>& value);
    // Turning remembering off forgets the remembered selection.
    void setRememberLastCaptureSelection(bool value);
    void setAutoScrollDuringScrollingCapture(bool value);
    void setFreezeScreenDuringCapture(bool value);
    // The integer settings keep and write the value clamped to their range.
    void setSelfTimerDurationSeconds(qint64 value);
    void setQuickAccessPosition(QuickAccessPosition value);
    void setQuickAccessMaxCount(qint64 value);
    void setConfirmURLSchemeActions(bool value);
    void setHistoryEnabled(bool value);
    void setHistoryPaused(bool value);
    void setHistoryMaxCount(qint64 value);
    void setHistoryMaxAgeDays(qint64 value);

    AppPreferencesSnapshot snapshot() const;

    // Reads "hapticFeedbackEnabled" from the standard defaults at each call (true unless a Boolean says otherwise).
    static bool hapticFeedbackEnabledSnapshot();

signals:
    void playSoundChanged(bool value);
    void autoCopyToClipboardChanged(bool value);
    void showThumbnailChanged(bool value);
    void hapticFeedbackEnabledChanged(bool value);
    void launchAtLoginChanged(bool value);
    void openAnnotationEditorAfterCaptureChanged(bool value);
    void defaultImageFormatChanged();
    void lastAnnotationToolChanged();
    void capturePresetsEnabledChanged(bool value);
    void capturePresetChanged();
    void lastCaptureSelectionChanged();
    void rememberLastCaptureSelectionChanged(bool value);
    void autoScrollDuringScrollingCaptureChanged(bool value);
    void freezeScreenDuringCaptureChanged(bool value);
    void selfTimerDurationSecondsChanged(int value);
    void quickAccessPositionChanged();
    void quickAccessMaxCountChanged(int value);
    void confirmURLSchemeActionsChanged(bool value);
    void historyEnabledChanged(bool value);
    void historyPausedChanged(bool value);
    void historyMaxCountChanged(int value);
    void historyMaxAgeDaysChanged(int value);

private:
    bool readBool(const QString& key, bool fallback) const;
    int readClamped(const QString& key, int fallback, int maximum) const;
    void assignBool(bool& field, bool value, const QString& key, void (AppPreferences::*changed)(bool));
    void assignClamped(int& field, qint64 value, int maximum, const QString& key, void (AppPreferences::*changed)(int));

    UserDefaults& m_defaults;
    LoginItemAccess m_loginItem;

    bool m_playSound = true;
    bool m_autoCopyToClipboard = false;
    bool m_showThumbnail = true;
    bool m_hapticFeedbackEnabled = true;
    bool m_launchAtLogin = false;
    bool m_openAnnotationEditorAfterCapture = false;
    ImageFormatPreference m_defaultImageFormat = ImageFormatPreference::png;
    AnnotationToolType m_lastAnnotationTool = AnnotationToolType::freehand;
    bool m_capturePresetsEnabled = true;
    CapturePreset m_capturePreset = CapturePreset::freeform();
    std::optional<StoredCaptureSelection> m_lastCaptureSelection;
    bool m_rememberLastCaptureSelection = true;
    bool m_autoScrollDuringScrollingCapture = true;
    bool m_freezeScreenDuringCapture = true;
    int m_selfTimerDurationSeconds = 5;
    QuickAccessPosition m_quickAccessPosition = QuickAccessPosition::bottomRight;
    int m_quickAccessMaxCount = 5;
    bool m_confirmURLSchemeActions = false;
    bool m_historyEnabled = true;
    bool m_historyPaused = false;
    int m_historyMaxCount = 50;
    int m_historyMaxAgeDays = 30;
};
