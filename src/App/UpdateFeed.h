#pragma once

#include "App/ReleaseVersion.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// The update feed: an RSS 2.0 document whose first <item> in its <channel> is the newest release. That item names
// the release's version in <vellumix:version> (the prefix bound to `versionNamespace`) and its download page, an
// https:// address, in <link>; its other elements are not read.
//
//   <rss version="2.0" xmlns:vellumix="urn:app.vellumix.Vellumix:update-feed">
//     <channel><item><vellumix:version>1.2.0</vellumix:version><link>https://…</link></item>…</channel>
//   </rss>
//
// The whole document must be well-formed; one with a document type declaration (and so its entities) is refused.
namespace UpdateFeed {

inline constexpr char versionNamespace[] = "urn:app.vellumix.Vellumix:update-feed";

struct Release
{
    ReleaseVersion version;
    QUrl page;
};

struct Reading
{
    std::optional<Release> release;
    QString refusal;  // why there is none, for the log; it quotes nothing from the feed
};

Reading newestRelease(const QByteArray& document);

}  // namespace UpdateFeed
