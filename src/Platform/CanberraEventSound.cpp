#include "Platform/CanberraEventSound.h"

#include "Platform/BundleInfo.h"
#include "Platform/LogCategories.h"

#include <QFileInfo>

#include <canberra.h>

namespace {

// Every play of one sound uses this id, so that a new play can cancel the previous one.
constexpr uint32_t kPlayID = 1;

}  // namespace

std::unique_ptr<EventSound> EventSound::fromSoundTheme(const QString& eventID)
{
    return std::make_unique<CanberraEventSound>(eventID);
}

CanberraEventSound::CanberraEventSound(const QString& eventID)
    : m_eventID(eventID.toUtf8())
{
}

CanberraEventSound::~CanberraEventSound()
{
    if (m_context)
        ca_context_destroy(m_context);
}

bool CanberraEventSound::soundServerAvailable()
{
    if (!qEnvironmentVariableIsEmpty("PULSE_SERVER"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/pulse/native"));
}

void CanberraEventSound::prepare()
{
    // Without a server libcanberra would fall back to the sound card and fill stderr with its complaints.
    if (m_context || !soundServerAvailable())
        return;
    ca_context* context = nullptr;
    int result = ca_context_create(&context);
    if (result == CA_SUCCESS) {
        const QByteArray name = BundleInfo::displayName.toUtf8();
        const QByteArray id = BundleInfo::identifier.toUtf8();
        ca_context_change_props(context, CA_PROP_APPLICATION_NAME, name.constData(), CA_PROP_APPLICATION_ID,
                                id.constData(), nullptr);
        result = ca_context_open(context);
    }
    if (result != CA_SUCCESS) {
        if (!m_reportedFailure)
            qCWarning(lcApp).noquote() << "Event sounds unavailable:" << ca_strerror(result);
        m_reportedFailure = true;
        if (context)
            ca_context_destroy(context);
        return;
    }
    m_context = context;
    ca_context_cache(m_context, CA_PROP_EVENT_ID, m_eventID.constData(), nullptr);
}

bool CanberraEventSound::play()
{
    prepare();
    if (!m_context)
        return false;
    ca_context_cancel(m_context, kPlayID);
    return ca_context_play(m_context, kPlayID, CA_PROP_EVENT_ID, m_eventID.constData(), nullptr) == CA_SUCCESS;
}
