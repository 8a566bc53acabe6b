/*
 * Passes D-Bus calls on as signals emitted by the instance, which is also the adaptor's QObject
 * parent and so deletes it; the platform data of each call is dropped unread.
 */
#include "Platform/ApplicationBusAdaptor.h"

#include "Platform/SessionBusInstance.h"

ApplicationBusAdaptor::ApplicationBusAdaptor(SessionBusInstance* instance)
    : QDBusAbstractAdaptor(instance)
    , m_instance(instance)
{
}

void ApplicationBusAdaptor::Activate(const QVariantMap&)
{
    emit m_instance->activateRequested();
}

void ApplicationBusAdaptor::Open(const QStringList& uris, const QVariantMap&)
{
    emit m_instance->openRequested(uris);
}

void ApplicationBusAdaptor::ActivateAction(const QString& actionName, const QVariantList& parameter, const QVariantMap&)
{
    emit m_instance->actionRequested(actionName, parameter);
}
