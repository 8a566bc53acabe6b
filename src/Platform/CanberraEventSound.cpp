#include "Platform/CanberraEventSound.h"

#include "Platform/BundleInfo.h"
#include "Platform/LogCategories.h"

#include <QFileInfo>

#include <type_traits>

#include <canberra.h>
#include <dlfcn.h>

namespace {

// Every play of one sound uses this id, so that a new play can cancel the previous one.
constexpr uint32_t kPlayID = 1;

// libcanberra and the sound libraries it pulls in are loaded when a sound is first prepared, not with this
// library: the command line never plays a sound and should not pay for loading them at every start.
struct CanberraFunctions
{
    decltype(&ca_context_create) create = nullptr;
    decltype(&ca_context_destroy) destroy = nullptr;
    decltype(&ca_context_change_props) changeProps = nullptr;
    decltype(&ca_context_open) open = nullptr;
    decltype(&ca_context_cache) cache = nullptr;
    decltype(&ca_context_cancel) cancel = nullptr;
    decltype(&ca_context_play) play = nullptr;
    decltype(&ca_strerror) strerror = nullptr;
    QString loadError;

    bool loaded() const { return play != nullptr; }
};

const CanberraFunctions& canberra()
{
    static const CanberraFunctions functions = [] {
        CanberraFunctions f;
        void* library = dlopen("libcanberra.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            f.loadError = QString::fromLocal8Bit(dlerror());
            return f;
        }
        const auto resolve = [&](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
            return function != nullptr;
        };
        if (!(resolve(f.create, "ca_context_create") && resolve(f.destroy, "ca_context_destroy")
              && resolve(f.changeProps, "ca_context_change_props") && resolve(f.open, "ca_context_open")
              && resolve(f.cache, "ca_context_cache") && resolve(f.cancel, "ca_context_cancel")
              && resolve(f.strerror, "ca_strerror") && resolve(f.play, "ca_context_play"))) {
            f = CanberraFunctions {};
            f.loadError = QStringLiteral("libcanberra.so.0 lacks a function this program uses");
        }
        return f;  // the library stays loaded for the process's life
    }();
    return functions;
}

}  // namespace

CanberraEventSound::CanberraEventSound(const QString& eventID)
    : m_eventID(eventID.toUtf8())
{
}

CanberraEventSound::~CanberraEventSound()
{
    if (m_context)
        canberra().destroy(m_context);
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
    const CanberraFunctions& ca = canberra();
    if (!ca.loaded()) {
        if (!m_reportedFailure)
            qCWarning(lcApp).noquote() << "Event sounds unavailable:" << ca.loadError;
        m_reportedFailure = true;
        return;
    }
    ca_context* context = nullptr;
    int result = ca.create(&context);
    if (result == CA_SUCCESS) {
        const QByteArray name = BundleInfo::displayName.toUtf8();
        const QByteArray id = BundleInfo::identifier.toUtf8();
        ca.changeProps(context, CA_PROP_APPLICATION_NAME, name.constData(), CA_PROP_APPLICATION_ID, id.constData(),
                       nullptr);
        result = ca.open(context);
    }
    if (result != CA_SUCCESS) {
        if (!m_reportedFailure)
            qCWarning(lcApp).noquote() << "Event sounds unavailable:" << ca.strerror(result);
        m_reportedFailure = true;
        if (context)
            ca.destroy(context);
        return;
    }
    m_context = context;
    ca.cache(m_context, CA_PROP_EVENT_ID, m_eventID.constData(), nullptr);
}

bool CanberraEventSound::play()
{
    prepare();
    if (!m_context)
        return false;
    canberra().cancel(m_context, kPlayID);
    return canberra().play(m_context, kPlayID, CA_PROP_EVENT_ID, m_eventID.constData(), nullptr) == CA_SUCCESS;
}
