/*
 * Reads the feed in one streaming pass and turns its first item into a release or a reason for
 * refusal. A level variable follows the reader down through rss, channel and item, and elements
 * outside that path are skipped whole. The values are judged only after the pass, so an error
 * behind the first item still refuses the feed.
 */
#include "App/UpdateFeed.h"

#include <QXmlStreamReader>

namespace {

UpdateFeed::Reading feedRefusal(const char* why)
{
    return {std::nullopt, QString::fromLatin1(why)};
}

// The text of the element the reader stands on; nothing when it holds elements.
std::optional<QString> feedElementText(QXmlStreamReader& xml)
{
    // Reads through the closing tag, so the main loop never sees the end of this element. A child
    // element raises a reader error, which ends the loop and refuses the whole feed.
    const QString text = xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    return xml.hasError() ? std::nullopt : std::optional<QString>(text.trimmed());
}

}  // namespace

namespace UpdateFeed {

Reading newestRelease(const QByteArray& document)
{
    // Where the reader stands: outside, in <rss>, in its <channel>, in the channel's first <item>.
    enum class Level { outside, rss, channel, item } level = Level::outside;
    QXmlStreamReader xml(document);
    std::optional<QString> version;
    std::optional<QString> page;
    bool itemRead = false;
    const auto isRss = [&xml](const char* name) {
        return xml.name() == QLatin1String(name) && xml.namespaceUri().isEmpty();
    };
    // A reader error also makes atEnd true, so malformed input cannot keep the loop running.
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            return feedRefusal("the feed declares a document type");
        case QXmlStreamReader::StartElement:
            // Each branch either enters a level or consumes its element entirely. That is why the
            // end tags reaching the loop belong to rss, channel or item, and stepping up one level
            // per end tag is right.
            if (level == Level::outside && isRss("rss"))
                level = Level::rss;
            else if (level == Level::rss && isRss("channel"))
                level = Level::channel;
            else if (level == Level::channel && !itemRead && isRss("item"))
                level = Level::item;
            else if (level == Level::item && xml.name() == QLatin1String("version")
                     && xml.namespaceUri() == QLatin1String(versionNamespace))
                version = feedElementText(xml);
            else if (level == Level::item && isRss("link"))
                page = feedElementText(xml);
            else
                xml.skipCurrentElement();
            break;
        case QXmlStreamReader::EndElement:
            if (level == Level::item) {
                // Makes later items fall to the skipping branch, so they cannot overwrite the
                // values of the first.
                itemRead = true;
                level = Level::channel;
            } else if (level == Level::channel) {
                level = Level::rss;
            } else if (level == Level::rss) {
                level = Level::outside;
            }
            break;
        default:
            break;
        }
    }
    // Must come before the other checks: an error can leave a version and link behind from a
    // document that was only partly read.
    if (xml.hasError())
        return feedRefusal("the feed is not a well-formed XML document");
    if (!itemRead)
        return feedRefusal("the feed has no <rss><channel><item>");
    if (!version)
        return feedRefusal("the newest item has no version");
    const std::optional<ReleaseVersion> parsed = ReleaseVersion::parse(*version);
    if (!parsed)
        return feedRefusal("the newest item's version is not a version");
    const QUrl address(page.value_or(QString()), QUrl::StrictMode);
    if (!address.isValid() || address.scheme() != QLatin1String("https") || address.host().isEmpty()
        || !address.userInfo().isEmpty())
        return feedRefusal("the newest item's link is not an https:// page");
    return {Release {*parsed, address}, QString()};
}

}  // namespace UpdateFeed
