/*
 * Runs one GET per read() and turns whatever ends it (a complete body, an error, a refusal, the
 * size limit or the deadline) into a single Result. The reply's signal handlers share one Transfer
 * and end through `finish`, where the first caller wins and stops the reply. Answers are posted to
 * the event loop of the manager's thread, so that loop must be running for `done` to be called.
 */
#include "Platform/Network/NetworkDocumentReader.h"

#include <QMetaEnum>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

namespace {

constexpr int maxRedirects = 5;

// One read under way: its answer goes out once, whatever ends it first.
struct Transfer
{
    std::function<void(WebDocumentReader::Result)> done;
    QByteArray body;
    bool answered = false;
};

QString errorName(QNetworkReply::NetworkError error)
{
    // The enumerator's name: errorString() would quote the address.
    const char* name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
    // valueToKey() gives null for a value without an enumerator; the number then stands in for the
    // name.
    return name ? QString::fromLatin1(name) : QString::number(int(error));
}

}  // namespace

NetworkDocumentReader::NetworkDocumentReader(Limits limits)
    : m_limits(limits)
{
    // Under this policy Qt follows a redirect only after redirectAllowed() is emitted, which lets
    // the handler in read() judge each target first.
    m_network.setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
}

// Replies are children of the manager: destroying it ends every read without an answer.
NetworkDocumentReader::~NetworkDocumentReader() = default;

void NetworkDocumentReader::read(const QUrl& url, std::function<void(Result)> done)
{
    if (!permits(url)) {
        // Posted like the other answers, so that `done` runs after read() has returned even for an
        // address refused at once.
        QTimer::singleShot(0, &m_network, [done = std::move(done)] {
            done({std::nullopt, QStringLiteral("the address is neither https:// nor http:// to this computer")});
        });
        return;
    }
    // No cache, no cookies, no stored credentials.
    QNetworkRequest request(url);
    // A longer chain ends as a network error and is answered by the finished handler below.
    request.setMaximumRedirectsAllowed(maxRedirects);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    QNetworkReply* reply = m_network.get(request);

    auto transfer = std::make_shared<Transfer>();
    transfer->done = std::move(done);
    const qint64 maxBytes = m_limits.maxBytes;
    QPointer<QNetworkReply> guarded(reply);
    QNetworkAccessManager* network = &m_network;
    const auto finish = [transfer, guarded, network](Result result) {
        if (transfer->answered)
            return;
        // Set before the reply is touched, so that a second ending finds the read answered. The
        // deadline needs this: its connection starts at the timer, so disconnecting the reply does
        // not remove it.
        transfer->answered = true;
        transfer->body.clear();
        if (guarded) {
            // abort() emits finished itself, hence the disconnect first. Deletion is deferred
            // because this usually runs inside one of the reply's own signals.
            guarded->disconnect();
            guarded->abort();
            guarded->deleteLater();
        }
        // Later, never from inside a call into the reader, and not once the reader is gone.
        QTimer::singleShot(0, network, [done = std::move(transfer->done), result = std::move(result)] { done(result); });
    };
    const auto tooLarge = [maxBytes] {
        return Result {std::nullopt, QStringLiteral("the answer is larger than %1 bytes").arg(maxBytes)};
    };

    // A child of the reply, so it goes when the reply does. It is started once and not restarted
    // by arriving data, which makes it a bound on the whole read, redirects included.
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, [finish, timeout = m_limits.timeout] {
        finish({std::nullopt, QStringLiteral("no complete answer within %1 ms").arg(timeout.count())});
    });
    deadline->start(m_limits.timeout);

    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, finish](const QUrl& target) {
        // A redirect target may be relative, so it is resolved against the reply's address before
        // it is judged.
        if (WebDocumentReader::permitsRedirect(reply->url(), reply->url().resolved(target)))
            emit reply->redirectAllowed();
        else
            finish({std::nullopt, QStringLiteral("a redirect to a refused address (%1)").arg(loggable(target))});
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, finish, tooLarge, maxBytes] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // Ends the read before the body arrives when the declared length is already too big. A
        // missing or understated length is caught by the counting in the handlers below.
        if (length.isValid() && length.toLongLong() > maxBytes)
            finish(tooLarge());
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, transfer, finish, tooLarge, maxBytes] {
        // Asks for at most one byte more than the limit allows: with a limit of 1000 and 990 bytes
        // held it reads up to 11. A body of 1001 proves the excess without storing the rest, and
        // one of exactly 1000 passes.
        transfer->body += reply->read(maxBytes + 1 - transfer->body.size());
        if (transfer->body.size() > maxBytes)
            finish(tooLarge());
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, transfer, finish, tooLarge, maxBytes] {
        if (reply->error() != QNetworkReply::NoError) {
            finish({std::nullopt, QStringLiteral("the read failed (%1)").arg(errorName(reply->error()))});
            return;
        }
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A reply without a network error can still carry another status. A missing status
        // converts to 0 and is refused as well.
        if (status < 200 || status > 299) {
            finish({std::nullopt, QStringLiteral("the server answered with status %1").arg(status)});
            return;
        }
        // Takes what is still buffered in the reply, under the same one-byte-over cap.
        transfer->body += reply->read(maxBytes + 1 - transfer->body.size());
        if (transfer->body.size() > maxBytes) {
            finish(tooLarge());
            return;
        }
        finish({transfer->body, QString()});
    });
}

// The module's entry point, looked up by WebDocumentReader::overNetwork.
extern "C" __attribute__((visibility("default"))) WebDocumentReader* vellumix_web_document_reader(
    const WebDocumentReader::Limits& limits)
{
    // Nothing here keeps the new reader, so the caller has to delete it.
    return new NetworkDocumentReader(limits);
}
