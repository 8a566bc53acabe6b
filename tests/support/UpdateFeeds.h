#pragma once

#include <QByteArray>
#include <QString>

// An update feed whose newest item names `version` and the download page `page`, with an older item after it.
inline QByteArray updateFeed(const QString& version, const QString& page = QStringLiteral("https://example.org/download"))
{
    return QStringLiteral(R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:vellumix="urn:app.vellumix.Vellumix:update-feed">
  <channel>
    <title>Vellumix</title>
    <link>https://example.org/</link>
    <item>
      <title>Vellumix %1</title>
      <vellumix:version>%1</vellumix:version>
      <link>%2</link>
    </item>
    <item>
      <title>Vellumix 0.0.1</title>
      <vellumix:version>0.0.1</vellumix:version>
      <link>https://example.org/old</link>
    </item>
  </channel>
</rss>
)")
        .arg(version, page)
        .toUtf8();
}
