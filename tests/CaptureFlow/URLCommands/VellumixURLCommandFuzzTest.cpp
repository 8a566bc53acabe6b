// Random and mutated links through the parser: it never crashes, answers the same way twice, and keeps the
// grammar's promises whatever the query holds.
#include "CaptureFlow/URLCommands/VellumixURLCommand.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The words are joined to a bare scheme and parsed without a query by the known-word test, which
// dereferences the result, so each entry must be one the parser accepts on its own.
const QStringList commandWords {
    "all-in-one", "capture-area", "capture-previous-area", "capture-fullscreen", "capture-window", "self-timer",
    "scrolling-capture", "pin", "record-screen", "capture-text", "open-annotate", "open-from-clipboard",
    "open-settings", "hide-desktop-icons", "show-desktop-icons", "toggle-desktop-icons", "restore-recently-closed",
    "open-history", "add-quick-access-overlay"};

// Starting links for mutated(), which also cuts fragments from them. The entries must not be
// empty, since a random start position is drawn from each one's length. They mix the two-slash,
// three-slash and no-slash forms and an upper-case scheme.
const QStringList seeds {
    "vellumix://capture-area?x=0&y=0&width=100&height=50&action=save",
    "vellumix://capture-fullscreen?display-id=4294967295&display=-1&action=ocr&linebreaks=no",
    "vellumix://self-timer?x=1e2&y=-5&width=.5&height=+3&seconds=+3&action=COPY",
    "vellumix:///pin?filepath=/tmp/a%20b.png",
    "VELLUMIX:open-settings?tab=history",
    "vellumix://scrolling-capture?x=1&y=2&width=3&height=4&autoscroll=YES&display-id=-0",
    "vellumix://capture-text?filepath=&x=nan&linebreaks=false#frag",
};

// Characters that mean something to a URL or to one of the value rules, plus some that mean nothing.
const QString alphabet = QStringLiteral("&=%+-.#?/:@[]eExXnNaAiIfF0123456789 \t\\\"'<>{}|^`~!$()*,;_é\u0661\u00A0\0");

QChar randomChar(QRandomGenerator& random)
{
    // One draw in eight takes a UTF-16 unit from 0x20 up to 0xD7FF; the upper bound is exclusive,
    // so no lone surrogate comes from here.
    if (random.bounded(8) == 0)
        return QChar(char16_t(random.bounded(0x20, 0xD800)));
    // The literal's length counts the NUL written at its end, so that character can be drawn too.
    return alphabet.at(random.bounded(int(alphabet.size())));
}

// Works on its own copy of the text and applies one to six edits in turn, each seeing the result
// of the one before, so the text may shrink to nothing on the way.
QString mutated(QString text, QRandomGenerator& random)
{
    const int edits = 1 + random.bounded(6);
    for (int i = 0; i < edits; ++i) {
        // The position is below the current length, so an insertion lands before an existing
        // character; empty text gets position 0.
        const int at = text.isEmpty() ? 0 : random.bounded(int(text.size()));
        switch (random.bounded(5)) {
        case 0:
            text.insert(at, randomChar(random));
            break;
        case 1:
            if (!text.isEmpty())
                text.remove(at, 1 + random.bounded(3));
            break;
        case 2:
            if (!text.isEmpty())
                text[at] = randomChar(random);
            break;
        case 3:  // a percent escape, well formed or not
            // Formats a byte as a percent sign and two hex digits, then keeps one to three
            // characters: 10 gives "%0a", cut to "%", "%0" or left whole.
            text.insert(at, QStringLiteral("%%1").arg(random.bounded(0x100), 2, 16, QLatin1Char('0')).left(1 + random.bounded(3)));
            break;
        default:  // a piece of another seed
        {
            const QString& other = seeds.at(random.bounded(int(seeds.size())));
            const int from = random.bounded(int(other.size()));
            // Asks for 1 to 19 characters; mid() stops at the seed's end, so a late start gives a
            // shorter piece.
            text.insert(at, other.mid(from, random.bounded(1, 20)));
            break;
        }
        }
    }
    return text;
}

// Joins zero to seven items with "&". An item without "=" runs its random characters straight into
// the name, and a drawn "&" or "#" can split an item or end the query early.
QString randomQuery(QRandomGenerator& random)
{
    static const QStringList names {"x", "Y", "width", "HEIGHT", "display-id", "display", "action", "linebreaks",
                                    "seconds", "autoscroll", "filepath", "tab", "", "x%3D"};
    QStringList items;
    const int count = random.bounded(8);
    for (int i = 0; i < count; ++i) {
        QString item = names.at(random.bounded(int(names.size())));
        if (random.bounded(6) != 0)
            item += QLatin1Char('=');
        const int length = random.bounded(12);
        for (int c = 0; c < length; ++c)
            item += randomChar(random);
        items << item;
    }
    return items.join(QLatin1Char('&'));
}

// A missing region passes, as it holds no numbers to check.
bool regionIsFinite(const std::optional<VellumixURLRegion>& region)
{
    return !region
        || (std::isfinite(region->x) && std::isfinite(region->y) && std::isfinite(region->width)
            && std::isfinite(region->height));
}

// Numbers that reach the geometry are finite, whatever the link said.
bool numbersAreFinite(const VellumixURLCommand& command)
{
    if (const auto* area = std::get_if<VellumixURLCommand::CaptureArea>(&command.value))
        return regionIsFinite(area->region);
    if (const auto* timer = std::get_if<VellumixURLCommand::SelfTimer>(&command.value))
        return regionIsFinite(timer->region);
    if (const auto* scrolling = std::get_if<VellumixURLCommand::ScrollingCapture>(&command.value))
        return regionIsFinite(scrolling->region);
    if (const auto* text = std::get_if<VellumixURLCommand::CaptureText>(&command.value))
        return regionIsFinite(text->region);
    // Other alternatives pass unchecked, so a new one that carries a region needs its own branch
    // above.
    return true;
}

TEST(VellumixURLCommandFuzzTest, MutatedLinksGiveACommandOrNothingAndTheSameAnswerTwice)
{
    // The fixed seed repeats the same links on each run, so a failure can be reproduced; adding or
    // reordering draws changes the links that follow.
    QRandomGenerator random(20240611);
    for (int round = 0; round < 20000; ++round) {
        const QString text = mutated(seeds.at(round % seeds.size()), random);
        const QUrl url(text, QUrl::TolerantMode);
        const std::optional<VellumixURLCommand> first = VellumixURLCommand::parse(url);
        // The second parse starts from a freshly built QUrl, so nothing kept in the first can
        // influence it. Two refusals compare equal as well.
        ASSERT_EQ(first, VellumixURLCommand::parse(QUrl(text, QUrl::TolerantMode))) << text.toStdString();
        if (first) {
            ASSERT_TRUE(numbersAreFinite(*first)) << text.toStdString();
            // Edits can damage the scheme, and a link so changed must not yield a command.
            ASSERT_EQ(url.scheme().toLower(), QStringLiteral("vellumix")) << text.toStdString();
        }
    }
}

TEST(VellumixURLCommandFuzzTest, NoQueryMakesALinkWithAKnownWordFail)
{
    QRandomGenerator random(7);
    for (int round = 0; round < 20000; ++round) {
        const QString word = commandWords.at(round % commandWords.size());
        const QString text = QStringLiteral("vellumix://%1?%2").arg(word, randomQuery(random));
        const QUrl url(text, QUrl::TolerantMode);
        if (!url.isValid())
            continue;  // Qt refuses some raw characters outright; such a link never reaches the parser
        const std::optional<VellumixURLCommand> command = VellumixURLCommand::parse(url);
        ASSERT_TRUE(command) << text.toStdString();
        const std::optional<VellumixURLCommand> plain = VellumixURLCommand::parse(QUrl(QStringLiteral("vellumix://") + word));
        // Only the kind of command is compared, because the query may rightly change the fields
        // inside it.
        ASSERT_EQ(command->value.index(), plain->value.index()) << text.toStdString();
        ASSERT_TRUE(numbersAreFinite(*command)) << text.toStdString();
    }
}

TEST(VellumixURLCommandFuzzTest, RandomTextNeverCrashesTheParser)
{
    QRandomGenerator random(99);
    for (int round = 0; round < 20000; ++round) {
        QString text;
        const int length = random.bounded(60);
        for (int i = 0; i < length; ++i)
            text += randomChar(random);
        // Half of the texts get the scheme put in front, as random characters would hardly ever
        // spell it and the parser's later steps would go untried.
        if (random.bounded(2) == 0)
            text.prepend(QStringLiteral("vellumix:"));
        const std::optional<VellumixURLCommand> command = VellumixURLCommand::parse(QUrl(text, QUrl::TolerantMode));
        if (command) {
            ASSERT_TRUE(numbersAreFinite(*command)) << text.toStdString();
        }
    }
}

}  // namespace
