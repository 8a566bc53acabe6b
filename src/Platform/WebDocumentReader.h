#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// Reads one small document from the web, such as the update feed: from an https:// address, or over http:// only
// from a loopback address (a server on this computer). A redirect is followed only to an address allowed the same
// way, and never from https:// to http://. An answer larger than the limit, or one that has not ended within the
// time limit, is abandoned. A reader sends no cookies or credentials and ignores no certificate error.
// The network code lives in the module libvx_network.so, loaded when the first reader is made, so that processes
// that never read from the web do not load Qt Network and the libraries it needs. Main thread only.
class WebDocumentReader
{
public:
    struct Limits
    {
        qint64 maxBytes = 1024 * 1024;
        std::chrono::milliseconds timeout {std::chrono::seconds(20)};  // for the whole read, redirects included
    };

    struct Result
    {
        std::optional<QByteArray> body;  // the body of a successful (2xx) answer
        QString failure;                 // why there is none, for the log; it never quotes the address
    };

    virtual ~WebDocumentReader();

    // Reads `url` and calls `done` once, later, on the main thread; never after the reader is destroyed.
    virtual void read(const QUrl& url, std::function<void(Result)> done) = 0;

    // Whether an address may be read: https:// with a host, or http:// to a loopback address.
    static bool permits(const QUrl& url);
    // Whether a read of `from` may follow a redirect to `to`.
    static bool permitsRedirect(const QUrl& from, const QUrl& to);
    // The address as it may be logged: scheme, host and port only (no path, query or user information).
    static QString loggable(const QUrl& url);

    // A reader over the network, or null (logged) when the network module cannot be loaded.
    static std::unique_ptr<WebDocumentReader> overNetwork(Limits limits);

    // The symbol the network module exports: `WebDocumentReader* (*)(const WebDocumentReader::Limits&)`, a new
    // reader that the caller owns.
    static constexpr const char* factorySymbol = "vellumix_web_document_reader";
};
