#pragma once

#include "Platform/WebDocumentReader.h"

#include <QNetworkAccessManager>

// WebDocumentReader over Qt Network: one GET per read, its redirects checked before they are followed, its body
// taken in as it arrives and dropped once it passes the size limit, the whole read ended by one deadline (a server
// that trickles bytes never keeps a read going).
class NetworkDocumentReader final : public WebDocumentReader
{
public:
    explicit NetworkDocumentReader(Limits limits);
    ~NetworkDocumentReader() override;

    void read(const QUrl& url, std::function<void(Result)> done) override;

private:
    Limits m_limits;
    QNetworkAccessManager m_network;
};
