#pragma once

#include "Annotation/Tools/AnnotationToolType.h"
#include "App/AppPreferencesDefaults.h"
#include "App/AppPreferencesSnapshot.h"
#include "App/AppPreferencesTable.h"
#include "App/LoginItemAccess.h"
#include "App/QuickAccessPosition.h"
#include "Capture/CapturePreset.h"
#include "Capture/StoredCaptureSelection.h"
#include "Storage/ImageFormatPreference.h"

#include <QObject>

#include <optional>

class UserDefaults;

// Every user setting of the program over a user-defaults store shared by the application and the command line.
// The settings are the rows of AppPreferencesTable.h; each row gives a getter `name()`, a setter `setName(...)`,
// a signal `nameChanged` and a property (choices expose their raw value text as `nameRawValue`).
// Each key is read once, at creation (a value of the wrong kind, an unknown text, JSON that does not decode or a
// count outside its range reads as the default). Assigned counts are clamped to their range. Each assignment
// writes through at once, also when the value is unchanged; the change signals fire only on a real change.
// Main thread only.
class AppPreferences : public QObject
{
    Q_OBJECT
#define VX_SWITCH_PROPERTY(name, Name, defaultValue) \
    Q_PROPERTY(bool name READ name WRITE set##Name NOTIFY name##Changed)
#define VX_COUNT_PROPERTY(name, Name, defaultValue, maximum) \
    Q_PROPERTY(int name READ name WRITE set##Name NOTIFY name##Changed)
#define VX_CHOICE_PROPERTY(Type, name, Name, defaultValue) \
    Q_PROPERTY(QString name##RawValue READ name##RawValue NOTIFY name##Changed)
    VX_APP_PREFERENCES_SWITCHES(VX_SWITCH_PROPERTY)
    VX_APP_PREFERENCES_COUNTS(VX_COUNT_PROPERTY)
    VX_APP_PREFERENCES_CHOICES(VX_CHOICE_PROPERTY)
#undef VX_SWITCH_PROPERTY
#undef VX_COUNT_PROPERTY
#undef VX_CHOICE_PROPERTY
    Q_PROPERTY(bool launchAtLogin READ launchAtLogin WRITE setLaunchAtLogin NOTIFY launchAtLoginChanged)

public:
    // The keys in the defaults: each setting's own name.
    struct Keys
    {
#define VX_KEY(name) static inline const QString name = QStringLiteral(#name);
#define VX_SWITCH_KEY(name, Name, defaultValue) VX_KEY(name)
#define VX_COUNT_KEY(name, Name, defaultValue, maximum) VX_KEY(name)
#define VX_TYPED_KEY(Type, name, Name, defaultValue) VX_KEY(name)
        VX_APP_PREFERENCES_SWITCHES(VX_SWITCH_KEY)
        VX_APP_PREFERENCES_COUNTS(VX_COUNT_KEY)
        VX_APP_PREFERENCES_CHOICES(VX_TYPED_KEY)
        VX_APP_PREFERENCES_ENCODED(VX_TYPED_KEY)
        VX_KEY(lastCaptureSelection)
#undef VX_KEY
#undef VX_SWITCH_KEY
#undef VX_COUNT_KEY
#undef VX_TYPED_KEY
    };

    using Defaults = AppPreferencesDefaults;

    explicit AppPreferences(UserDefaults& defaults,
                            std::shared_ptr<LoginItemAccess> loginItem = LoginItemAccess::system(),
                            QObject* parent = nullptr);
    ~AppPreferences() override;

#define VX_SWITCH_ACCESSORS(name, Name, defaultValue) \
    bool name() const { return m_##name; }           \
    void set##Name(bool value);
// Counts keep and write the value clamped to their range.
#define VX_COUNT_ACCESSORS(name, Name, defaultValue, maximum) \
    int name() const { return m_##name; }                     \
    void set##Name(qint64 value);
#define VX_CHOICE_ACCESSORS(Type, name, Name, defaultValue)              \
    Type name() const { return m_##name; }                               \
    QString name##RawValue() const { return m_##name.rawValue(); }       \
    void set##Name(Type value);
#define VX_ENCODED_ACCESSORS(Type, name, Name, defaultValue) \
    Type name() const { return m_##name; }                   \
    void set##Name(const Type& value);
    VX_APP_PREFERENCES_SWITCHES(VX_SWITCH_ACCESSORS)
    VX_APP_PREFERENCES_COUNTS(VX_COUNT_ACCESSORS)
    VX_APP_PREFERENCES_CHOICES(VX_CHOICE_ACCESSORS)
    VX_APP_PREFERENCES_ENCODED(VX_ENCODED_ACCESSORS)
#undef VX_SWITCH_ACCESSORS
#undef VX_COUNT_ACCESSORS
#undef VX_CHOICE_ACCESSORS
#undef VX_ENCODED_ACCESSORS

    bool launchAtLogin() const { return m_launchAtLogin; }
    // Changes the login item only when the value changes; when that fails the real state is read back.
    void setLaunchAtLogin(bool value);

    std::optional<StoredCaptureSelection> lastCaptureSelection() const { return m_lastCaptureSelection; }
    // Nothing removes the key. Turning rememberLastCaptureSelection off forgets the selection.
    void setLastCaptureSelection(const std::optional<StoredCaptureSelection>& value);
    // Reads the remembered selection again from the store, where the command line may have written it since
    // (nothing while remembering is off).
    void reloadLastCaptureSelection();
    // Reads every setting and the login item again (another process, such as the command line, may have changed
    // them); each one that differs is taken and announced. Writes nothing.
    void reload();

    AppPreferencesSnapshot snapshot() const;

    // The store behind these settings, for settings that are not rows of the table (the editor sidebar's
    // per-section flags).
    UserDefaults& userDefaults() const { return m_defaults; }

signals:
#define VX_SWITCH_SIGNAL(name, Name, defaultValue) void name##Changed(bool value);
#define VX_COUNT_SIGNAL(name, Name, defaultValue, maximum) void name##Changed(int value);
#define VX_TYPED_SIGNAL(Type, name, Name, defaultValue) void name##Changed();
    VX_APP_PREFERENCES_SWITCHES(VX_SWITCH_SIGNAL)
    VX_APP_PREFERENCES_COUNTS(VX_COUNT_SIGNAL)
    VX_APP_PREFERENCES_CHOICES(VX_TYPED_SIGNAL)
    VX_APP_PREFERENCES_ENCODED(VX_TYPED_SIGNAL)
#undef VX_SWITCH_SIGNAL
#undef VX_COUNT_SIGNAL
#undef VX_TYPED_SIGNAL
    void launchAtLoginChanged(bool value);
    void lastCaptureSelectionChanged();

private:
    bool readSwitch(const QString& key, bool fallback) const;
    int readCount(const QString& key, int fallback, int maximum) const;
    template <class Choice>
    Choice readChoice(const QString& key, const Choice& fallback) const;
    // Nothing when the key holds no data or data that does not decode.
    template <class Encoded>
    std::optional<Encoded> readEncoded(const QString& key) const;
    void assignSwitch(bool& field, bool value, const QString& key, void (AppPreferences::*changed)(bool));
    void assignCount(int& field, qint64 value, int maximum, const QString& key, void (AppPreferences::*changed)(int));
    template <class Choice>
    void assignChoice(Choice& field, const Choice& value, const QString& key, void (AppPreferences::*changed)());
    template <class Encoded>
    void assignEncoded(Encoded& field, const Encoded& value, const QString& key, void (AppPreferences::*changed)());

    UserDefaults& m_defaults;
    std::shared_ptr<LoginItemAccess> m_loginItem;  // none: never on, and not changed

#define VX_SWITCH_MEMBER(name, Name, defaultValue) bool m_##name = Defaults::name;
#define VX_COUNT_MEMBER(name, Name, defaultValue, maximum) int m_##name = Defaults::name;
#define VX_TYPED_MEMBER(Type, name, Name, defaultValue) Type m_##name = Defaults::name;
    VX_APP_PREFERENCES_SWITCHES(VX_SWITCH_MEMBER)
    VX_APP_PREFERENCES_COUNTS(VX_COUNT_MEMBER)
    VX_APP_PREFERENCES_CHOICES(VX_TYPED_MEMBER)
    VX_APP_PREFERENCES_ENCODED(VX_TYPED_MEMBER)
#undef VX_SWITCH_MEMBER
#undef VX_COUNT_MEMBER
#undef VX_TYPED_MEMBER
    bool m_launchAtLogin = false;
    std::optional<StoredCaptureSelection> m_lastCaptureSelection;
};
