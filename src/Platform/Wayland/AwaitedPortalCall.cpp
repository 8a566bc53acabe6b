#include "Platform/Wayland/AwaitedPortalCall.h"

#include "Platform/Wayland/SynchronousPortalCall.h"

#include <QCoroFuture>
#include <QPromise>
#include <QThread>

#include <exception>
#include <memory>
#include <optional>

namespace AwaitedPortalCall {

QCoro::Task<PortalResponse> call(QString interface, QString method, QVariantList arguments, QVariantMap options,
                                 std::chrono::milliseconds bound)
{
    struct Outcome
    {
        std::optional<PortalResponse> response;
        std::exception_ptr failure;
    };
    auto outcome = std::make_shared<Outcome>();
    auto answered = std::make_shared<QPromise<void>>();
    QFuture<void> answer = answered->future();
    answered->start();
    // Not owned by this frame: a caller that stops waiting leaves the thread to end within its bound, and the
    // thread object goes once it has.
    QThread* thread = QThread::create([outcome, answered, interface, method, arguments, options, bound] {
        try {
            outcome->response = SynchronousPortalCall::call(interface, method, arguments, options, bound);
        } catch (...) {
            outcome->failure = std::current_exception();
        }
        answered->finish();
    });
    thread->setObjectName(QStringLiteral("vx-portal-wait"));
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    co_await answer;
    if (outcome->failure)
        std::rethrow_exception(outcome->failure);
    co_return *outcome->response;
}

}  // namespace AwaitedPortalCall
