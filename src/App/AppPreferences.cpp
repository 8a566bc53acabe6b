#include "App/AppPreferences.h"

#include "Platform/UserDefaults.h"
#include "Utilities/DecodingError.h"

#include <algorithm>

namespace {

constexpr int selfTimerMaximum = 60;
constexpr int quickAccessMaximum = 5;
constexpr int historyCountMaximum = 500;
constexpr int historyAgeMaximum = 365;

int clamped(qint64 value, int maximum)
{
    return static_cast<int>(std::clamp<qint64>(value, 1, maximum));
}

std::optional<QString> textFor(const UserDefaults& defaults, const QString& key)
{
    const QVariant value = defaults.object(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<QByteArray> dataFor(const UserDefaults& defaults, const QString& key)
{
    const QVariant value = defaults.object(key);
    if (value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return value.toByteArray();
}

}  // namespace

AppPreferences::AppPreferences(UserDefaults& defaults, LoginItemAccess loginItem, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_loginItem(std::move(loginItem))
{
    m_playSound = readBool(Keys::playSound, true);
    m_autoCopyToClipboard = readBool(Keys::autoCopyToClipboard, false);
    m_showThumbnail = readBool(Keys::showThumbnail, true);
    m_hapticFeedbackEnabled = readBool(Keys::hapticFeedbackEnabled, true);
    m_launchAtLogin = m_loginItem.isEnabled && m_loginItem.isEnabled();
    m_openAnnotationEditorAfterCapture = readBool(Keys::openAnnotationEditorAfterCapture, false);
    if (const auto text = textFor(m_defaults, Keys::defaultImageFormat))
        m_defaultImageFormat = ImageFormatPreference::fromRawValue(*text).value_or(ImageFormatPreference::png);
    if (const auto text = textFor(m_defaults, Keys::lastAnnotationTool))
        m_lastAnnotationTool = AnnotationToolType::fromRawValue(*text).value_or(AnnotationToolType::freehand);
    m_capturePresetsEnabled = readBool(Keys::capturePresetsEnabled, true);
    if (const auto data = dataFor(m_defaults, Keys::capturePreset)) {
        try {
            m_capturePreset = CapturePreset::decode(*data);
        } catch (const DecodingError&) {
            m_capturePreset = CapturePreset::freeform();
        }
    }
    m_rememberLastCaptureSelection = readBool(Keys::rememberLastCaptureSelection, true);
    if (!m_rememberLastCaptureSelection) {
        // The one write made at creation: a selection must not outlive the choice not to remember it.
        if (m_defaults.object(Keys::lastCaptureSelection).isValid())
            m_defaults.remove(Keys::lastCaptureSelection);
    } else if (const auto data = dataFor(m_defaults, Keys::lastCaptureSelection)) {
        try {
            m_lastCaptureSelection = StoredCaptureSelection::decode(*data);
        } catch (const DecodingError&) {
            m_lastCaptureSelection.reset();
        }
    }
    m_autoScrollDuringScrollingCapture = readBool(Keys::autoScrollDuringScrollingCapture, true);
    m_freezeScreenDuringCapture = readBool(Keys::freezeScreenDuringCapture, true);
    m_selfTimerDurationSeconds = readClamped(Keys::selfTimerDurationSeconds, 5, selfTimerMaximum);
    if (const auto text = textFor(m_defaults, Keys::quickAccessPosition))
        m_quickAccessPosition = QuickAccessPosition::fromRawValue(*text).value_or(QuickAccessPosition::bottomRight);
    m_quickAccessMaxCount = readClamped(Keys::quickAccessMaxCount, 5, quickAccessMaximum);
    m_confirmURLSchemeActions = readBool(Keys::confirmURLSchemeActions, false);
    m_historyEnabled = readBool(Keys::historyEnabled, true);
    m_historyPaused = readBool(Keys::historyPaused, false);
    m_historyMaxCount = readClamped(Keys::historyMaxCount, 50, historyCountMaximum);
    m_historyMaxAgeDays = readClamped(Keys::historyMaxAgeDays, 30, historyAgeMaximum);
}

AppPreferences::~AppPreferences() = default;

bool AppPreferences::readBool(const QString& key, bool fallback) const
{
    const QVariant value = m_defaults.object(key);
    return value.typeId() == QMetaType::Bool ? value.toBool() : fallback;
}

int AppPreferences::readClamped(const QString& key, int fallback, int maximum) const
{
    const QVariant value = m_defaults.object(key);
    if (value.typeId() != QMetaType::LongLong && value.typeId() != QMetaType::Int)
        return fallback;
    return clamped(value.toLongLong(), maximum);
}

void AppPreferences::assignBool(bool& field, bool value, const QString& key, void (AppPreferences::*changed)(bool))
{
    const bool old = field;
    field = value;
    m_defaults.set(key, value);
    if (old != value)
        emit(this->*changed)(value);
}

void AppPreferences::assignClamped(int& field, qint64 value, int maximum, const QString& key,
                                   void (AppPreferences::*changed)(int))
{
    const int old = field;
    field = clamped(value, maximum);
    m_defaults.set(key, qint64(field));
    if (old != field)
        emit(this->*changed)(field);
}

void AppPreferences::setPlaySound(bool value)
{
    assignBool(m_playSound, value, Keys::playSound, &AppPreferences::playSoundChanged);
}

void AppPreferences::setAutoCopyToClipboard(bool value)
{
    assignBool(m_autoCopyToClipboard, value, Keys::autoCopyToClipboard, &AppPreferences::autoCopyToClipboardChanged);
}

void AppPreferences::setShowThumbnail(bool value)
{
    assignBool(m_showThumbnail, value, Keys::showThumbnail, &AppPreferences::showThumbnailChanged);
}

void AppPreferences::setHapticFeedbackEnabled(bool value)
{
    assignBool(m_hapticFeedbackEnabled, value, Keys::hapticFeedbackEnabled, &AppPreferences::hapticFeedbackEnabledChanged);
}

void AppPreferences::setLaunchAtLogin(bool value)
{
    const bool old = m_launchAtLogin;
    m_launchAtLogin = value;
    if (old != value && m_loginItem.setEnabled && !m_loginItem.setEnabled(value)) {
        // The change failed (already logged): show the real state rather than the wish.
        m_launchAtLogin = m_loginItem.isEnabled ? m_loginItem.isEnabled() : old;
        emit launchAtLoginChanged(m_launchAtLogin);
        return;
    }
    if (old != m_launchAtLogin)
        emit launchAtLoginChanged(m_launchAtLogin);
}

void AppPreferences::setOpenAnnotationEditorAfterCapture(bool value)
{
    assignBool(m_openAnnotationEditorAfterCapture, value, Keys::openAnnotationEditorAfterCapture,
               &AppPreferences::openAnnotationEditorAfterCaptureChanged);
}

void AppPreferences::setDefaultImageFormat(ImageFormatPreference value)
{
    const bool changed = m_defaultImageFormat != value;
    m_defaultImageFormat = value;
    m_defaults.set(Keys::defaultImageFormat, value.rawValue());
    if (changed)
        emit defaultImageFormatChanged();
}

void AppPreferences::setLastAnnotationTool(AnnotationToolType value)
{
    const bool changed = m_lastAnnotationTool != value;
    m_lastAnnotationTool = value;
    m_defaults.set(Keys::lastAnnotationTool, value.rawValue());
    if (changed)
        emit lastAnnotationToolChanged();
}

void AppPreferences::setCapturePresetsEnabled(bool value)
{
    assignBool(m_capturePresetsEnabled, value, Keys::capturePresetsEnabled, &AppPreferences::capturePresetsEnabledChanged);
}

void AppPreferences::setCapturePreset(const CapturePreset& value)
{
    const bool changed = !(m_capturePreset == value);
    m_capturePreset = value;
    m_defaults.set(Keys::capturePreset, value.encode());
    if (changed)
        emit capturePresetChanged();
}

void AppPreferences::setLastCaptureSelection(const std::optional<StoredCaptureSelection>& value)
{
    const bool changed = m_lastCaptureSelection != value;
    m_lastCaptureSelection = value;
    if (value)
        m_defaults.set(Keys::lastCaptureSelection, value->encode());
    else
        m_defaults.remove(Keys::lastCaptureSelection);
    if (changed)
        emit lastCaptureSelectionChanged();
}

void AppPreferences::setRememberLastCaptureSelection(bool value)
{
    const bool wasOn = m_rememberLastCaptureSelection;
    assignBool(m_rememberLastCaptureSelection, value, Keys::rememberLastCaptureSelection,
               &AppPreferences::rememberLastCaptureSelectionChanged);
    if (wasOn && !value)
        setLastCaptureSelection(std::nullopt);
}

void AppPreferences::setAutoScrollDuringScrollingCapture(bool value)
{
    assignBool(m_autoScrollDuringScrollingCapture, value, Keys::autoScrollDuringScrollingCapture,
               &AppPreferences::autoScrollDuringScrollingCaptureChanged);
}

void AppPreferences::setFreezeScreenDuringCapture(bool value)
{
    assignBool(m_freezeScreenDuringCapture, value, Keys::freezeScreenDuringCapture,
               &AppPreferences::freezeScreenDuringCaptureChanged);
}

void AppPreferences::setSelfTimerDurationSeconds(qint64 value)
{
    assignClamped(m_selfTimerDurationSeconds, value, selfTimerMaximum, Keys::selfTimerDurationSeconds,
                  &AppPreferences::selfTimerDurationSecondsChanged);
}

void AppPreferences::setQuickAccessPosition(QuickAccessPosition value)
{
    const bool changed = m_quickAccessPosition != value;
    m_quickAccessPosition = value;
    m_defaults.set(Keys::quickAccessPosition, value.rawValue());
    if (changed)
        emit quickAccessPositionChanged();
}

void AppPreferences::setQuickAccessMaxCount(qint64 value)
{
    assignClamped(m_quickAccessMaxCount, value, quickAccessMaximum, Keys::quickAccessMaxCount,
                  &AppPreferences::quickAccessMaxCountChanged);
}

void AppPreferences::setConfirmURLSchemeActions(bool value)
{
    assignBool(m_confirmURLSchemeActions, value, Keys::confirmURLSchemeActions, &AppPreferences::confirmURLSchemeActionsChanged);
}

void AppPreferences::setHistoryEnabled(bool value)
{
    assignBool(m_historyEnabled, value, Keys::historyEnabled, &AppPreferences::historyEnabledChanged);
}

void AppPreferences::setHistoryPaused(bool value)
{
    assignBool(m_historyPaused, value, Keys::historyPaused, &AppPreferences::historyPausedChanged);
}

void AppPreferences::setHistoryMaxCount(qint64 value)
{
    assignClamped(m_historyMaxCount, value, historyCountMaximum, Keys::historyMaxCount,
                  &AppPreferences::historyMaxCountChanged);
}

void AppPreferences::setHistoryMaxAgeDays(qint64 value)
{
    assignClamped(m_historyMaxAgeDays, value, historyAgeMaximum, Keys::historyMaxAgeDays,
                  &AppPreferences::historyMaxAgeDaysChanged);
}

AppPreferencesSnapshot AppPreferences::snapshot() const
{
    return {m_playSound, m_autoCopyToClipboard, m_showThumbnail, m_openAnnotationEditorAfterCapture, m_defaultImageFormat};
}

bool AppPreferences::hapticFeedbackEnabledSnapshot()
{
    const QVariant value = UserDefaults::standard().object(Keys::hapticFeedbackEnabled);
    return value.typeId() == QMetaType::Bool ? value.toBool() : true;
}
