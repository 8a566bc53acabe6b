/*
 * Keeps the preferences as fields and mirrors them in the user defaults. The preference lists are
 * expanded three times, to read at construction, to define the setters and to reload, so an entry
 * added to a list gets all three. A setter updates the field, writes the store and signals only on
 * a change, while a reload takes values from the store without writing them back. Two preferences
 * stand outside the lists: launch at login, whose truth is the login item, and the last capture
 * selection, which depends on the switch for remembering it.
 */
#include "App/AppPreferences.h"

#include "Platform/UserDefaults.h"
#include "Utilities/DecodingError.h"

#include <algorithm>

namespace {

int clamped(qint64 value, int maximum)
{
    // Clamps in 64 bits before narrowing, so a huge value is not cut to a wrong one: with a
    // maximum of 100, 5000000000 gives 100 and 0 gives 1.
    return static_cast<int>(std::clamp<qint64>(value, 1, maximum));
}

}  // namespace

AppPreferences::AppPreferences(UserDefaults& defaults, std::shared_ptr<LoginItemAccess> loginItem, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_loginItem(std::move(loginItem))
{
// Each macro must accept every argument its list passes, even those it ignores. The fields are
// assigned directly here, so construction sends no signals and writes no defaults back.
#define VX_READ_SWITCH(name, Name, defaultValue) m_##name = readSwitch(Keys::name, Defaults::name);
#define VX_READ_COUNT(name, Name, defaultValue, maximum) m_##name = readCount(Keys::name, Defaults::name, maximum);
#define VX_READ_CHOICE(Type, name, Name, defaultValue) m_##name = readChoice(Keys::name, Defaults::name);
#define VX_READ_ENCODED(Type, name, Name, defaultValue) m_##name = readEncoded<Type>(Keys::name).value_or(Defaults::name);
    VX_APP_PREFERENCES_SWITCHES(VX_READ_SWITCH)
    VX_APP_PREFERENCES_COUNTS(VX_READ_COUNT)
    VX_APP_PREFERENCES_CHOICES(VX_READ_CHOICE)
    VX_APP_PREFERENCES_ENCODED(VX_READ_ENCODED)
#undef VX_READ_SWITCH
#undef VX_READ_COUNT
#undef VX_READ_CHOICE
#undef VX_READ_ENCODED

    m_launchAtLogin = m_loginItem && m_loginItem->isEnabled();
    // Must follow the reads above, since it depends on the stored switch.
    if (!m_rememberLastCaptureSelection) {
        // The one write made at creation: a selection must not outlive the choice not to remember it.
        if (m_defaults.object(Keys::lastCaptureSelection).isValid())
            m_defaults.remove(Keys::lastCaptureSelection);
    } else {
        m_lastCaptureSelection = readEncoded<StoredCaptureSelection>(Keys::lastCaptureSelection);
    }
    // Turning remembering off forgets the remembered selection.
    connect(this, &AppPreferences::rememberLastCaptureSelectionChanged, this, [this](bool remember) {
        // Reload sends the same signal, so a switch found turned off in the store also removes the
        // stored selection.
        if (!remember)
            setLastCaptureSelection(std::nullopt);
    });
}

AppPreferences::~AppPreferences() = default;

bool AppPreferences::readSwitch(const QString& key, bool fallback) const
{
    const QVariant value = m_defaults.object(key);
    // The stored type must be exactly bool; a number 1 or a text "true" gives the fallback.
    return value.typeId() == QMetaType::Bool ? value.toBool() : fallback;
}

int AppPreferences::readCount(const QString& key, int fallback, int maximum) const
{
    const QVariant value = m_defaults.object(key);
    if (value.typeId() != QMetaType::LongLong && value.typeId() != QMetaType::Int)
        return fallback;
    // A stored count outside its range was not set here (a hand edit, another version): it counts as unset,
    // so that a limit such as the history's never prunes by a value nobody chose in this application.
    const qint64 stored = value.toLongLong();
    // Compared in 64 bits before narrowing. With a maximum of 100, a stored 101 gives the
    // fallback, whereas the setter would clamp it to 100.
    return stored >= 1 && stored <= maximum ? int(stored) : fallback;
}

template <class Choice>
Choice AppPreferences::readChoice(const QString& key, const Choice& fallback) const
{
    const QVariant value = m_defaults.object(key);
    if (value.typeId() != QMetaType::QString)
        return fallback;
    // Text that matches no choice also ends in the fallback.
    return Choice::fromRawValue(value.toString()).value_or(fallback);
}

template <class Encoded>
std::optional<Encoded> AppPreferences::readEncoded(const QString& key) const
{
    const QVariant value = m_defaults.object(key);
    if (value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    // Only a decoding error counts as unset; any other exception passes through.
    try {
        return Encoded::decode(value.toByteArray());
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

// Sets the field, then the store, then signals, so a slot finds the new value in both. The store
// is written even when nothing changed, which turns a default the user confirms into a stored
// value.
void AppPreferences::assignSwitch(bool& field, bool value, const QString& key, void (AppPreferences::*changed)(bool))
{
    const bool old = field;
    field = value;
    m_defaults.set(key, value);
    if (old != value)
        emit(this->*changed)(value);
}

void AppPreferences::assignCount(int& field, qint64 value, int maximum, const QString& key,
                                 void (AppPreferences::*changed)(int))
{
    const int old = field;
    field = clamped(value, maximum);
    // Stored as a 64-bit integer, one of the two types readCount accepts.
    m_defaults.set(key, qint64(field));
    // Compared after clamping: with a maximum of 50, asking for 80 when the field is 50 signals
    // nothing.
    if (old != field)
        emit(this->*changed)(field);
}

template <class Choice>
void AppPreferences::assignChoice(Choice& field, const Choice& value, const QString& key,
                                  void (AppPreferences::*changed)())
{
    // Decided before the assignment, after which the two would be equal. The signal carries no
    // value, so slots have to read the preference themselves.
    const bool isChange = field != value;
    field = value;
    m_defaults.set(key, value.rawValue());
    if (isChange)
        emit(this->*changed)();
}

template <class Encoded>
void AppPreferences::assignEncoded(Encoded& field, const Encoded& value, const QString& key,
                                   void (AppPreferences::*changed)())
{
    const bool isChange = !(field == value);
    field = value;
    m_defaults.set(key, value.encode());
    if (isChange)
        emit(this->*changed)();
}

// The setter macros build all names from the two spellings in a list entry: playSound with
// PlaySound gives setPlaySound, which writes m_playSound under Keys::playSound and emits
// playSoundChanged.
#define VX_SWITCH_SETTER(name, Name, defaultValue)                                     \
    void AppPreferences::set##Name(bool value)                                         \
    {                                                                                  \
        assignSwitch(m_##name, value, Keys::name, &AppPreferences::name##Changed);     \
    }
#define VX_COUNT_SETTER(name, Name, defaultValue, maximum)                                    \
    void AppPreferences::set##Name(qint64 value)                                              \
    {                                                                                         \
        assignCount(m_##name, value, maximum, Keys::name, &AppPreferences::name##Changed);    \
    }
#define VX_CHOICE_SETTER(Type, name, Name, defaultValue)                               \
    void AppPreferences::set##Name(Type value)                                         \
    {                                                                                  \
        assignChoice(m_##name, value, Keys::name, &AppPreferences::name##Changed);     \
    }
#define VX_ENCODED_SETTER(Type, name, Name, defaultValue)                              \
    void AppPreferences::set##Name(const Type& value)                                  \
    {                                                                                  \
        assignEncoded(m_##name, value, Keys::name, &AppPreferences::name##Changed);    \
    }
VX_APP_PREFERENCES_SWITCHES(VX_SWITCH_SETTER)
VX_APP_PREFERENCES_COUNTS(VX_COUNT_SETTER)
VX_APP_PREFERENCES_CHOICES(VX_CHOICE_SETTER)
VX_APP_PREFERENCES_ENCODED(VX_ENCODED_SETTER)
#undef VX_SWITCH_SETTER
#undef VX_COUNT_SETTER
#undef VX_CHOICE_SETTER
#undef VX_ENCODED_SETTER

void AppPreferences::setLaunchAtLogin(bool value)
{
    const bool old = m_launchAtLogin;
    m_launchAtLogin = value;
    // The login item is asked only on a real change. If it refuses, the signal goes out even when
    // the state is the old one again, so a control already showing the wish is put back. Without a
    // login item the value is held in memory only.
    if (old != value && m_loginItem && !m_loginItem->setEnabled(value)) {
        // The change failed (already logged): show the real state rather than the wish.
        m_launchAtLogin = m_loginItem->isEnabled();
        emit launchAtLoginChanged(m_launchAtLogin);
        return;
    }
    if (old != m_launchAtLogin)
        emit launchAtLoginChanged(m_launchAtLogin);
}

void AppPreferences::setLastCaptureSelection(const std::optional<StoredCaptureSelection>& value)
{
    const bool changed = m_lastCaptureSelection != value;
    m_lastCaptureSelection = value;
    // No selection is kept as a missing key, which readEncoded reads back as none.
    if (value)
        m_defaults.set(Keys::lastCaptureSelection, value->encode());
    else
        m_defaults.remove(Keys::lastCaptureSelection);
    if (changed)
        emit lastCaptureSelectionChanged();
}

void AppPreferences::reloadLastCaptureSelection()
{
    m_defaults.synchronize();
    // With remembering off, the store is not consulted and the selection counts as none.
    const std::optional<StoredCaptureSelection> stored =
        m_rememberLastCaptureSelection ? readEncoded<StoredCaptureSelection>(Keys::lastCaptureSelection) : std::nullopt;
    if (stored == m_lastCaptureSelection)
        return;
    m_lastCaptureSelection = stored;
    emit lastCaptureSelectionChanged();
}

void AppPreferences::reload()
{
    m_defaults.synchronize();
    // Signals only on a difference. Each signal goes out before the next preference is taken, so a
    // slot may still see old values in those that follow. The signal comes as a callable because
    // switches and counts send their value while choices and encoded values send none.
    const auto take = [this](auto& field, const auto& value, auto changed) {
        if (field == value)
            return;
        field = value;
        emit changed();
    };
#define VX_RELOAD_SWITCH(name, Name, defaultValue) \
    take(m_##name, readSwitch(Keys::name, Defaults::name), [this] { emit name##Changed(m_##name); });
#define VX_RELOAD_COUNT(name, Name, defaultValue, maximum) \
    take(m_##name, readCount(Keys::name, Defaults::name, maximum), [this] { emit name##Changed(m_##name); });
#define VX_RELOAD_CHOICE(Type, name, Name, defaultValue) \
    take(m_##name, readChoice(Keys::name, Defaults::name), [this] { emit name##Changed(); });
#define VX_RELOAD_ENCODED(Type, name, Name, defaultValue) \
    take(m_##name, readEncoded<Type>(Keys::name).value_or(Defaults::name), [this] { emit name##Changed(); });
    VX_APP_PREFERENCES_SWITCHES(VX_RELOAD_SWITCH)
    VX_APP_PREFERENCES_COUNTS(VX_RELOAD_COUNT)
    VX_APP_PREFERENCES_CHOICES(VX_RELOAD_CHOICE)
    VX_APP_PREFERENCES_ENCODED(VX_RELOAD_ENCODED)
#undef VX_RELOAD_SWITCH
#undef VX_RELOAD_COUNT
#undef VX_RELOAD_CHOICE
#undef VX_RELOAD_ENCODED
    const bool loginItem = m_loginItem && m_loginItem->isEnabled();
    // Asked from the login item, as this state is not kept in the defaults.
    take(m_launchAtLogin, loginItem, [this] { emit launchAtLoginChanged(m_launchAtLogin); });
    // Comes last so that it sees the remember switch as just reloaded. If that switch went off,
    // the slot connected in the constructor has already cleared the selection and nothing is left
    // to do.
    reloadLastCaptureSelection();
}

AppPreferencesSnapshot AppPreferences::snapshot() const
{
    // Filled by position, so the order here must match that of AppPreferencesSnapshot.
    return {m_playSound, m_autoCopyToClipboard, m_showThumbnail, m_openAnnotationEditorAfterCapture, m_defaultImageFormat};
}
