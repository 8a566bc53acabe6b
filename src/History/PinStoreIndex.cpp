/*
 * Converts the pin index between JSON bytes and memory, and moves old coordinates to the top-left
 * origin. Decoding is strict about the document's shape but lenient about single pins: a wrong top
 * level, list type or version rejects everything, while a bad pin is skipped and counted. Both
 * lists share one set of ids, so an id survives once across the whole index. Encoding writes the
 * text by hand in a fixed key order.
 */
#include "History/PinStoreIndex.h"

#include "History/IndexJsonWriter.h"
#include "History/SafeFileName.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSet>

#include <algorithm>
#include <limits>

namespace {

// Stops at the first bad field and puts its reason in `error`, which must not be null.
std::optional<StoredPin> decodePin(const QJsonValue& value, QString* error)
{
    const auto failure = [error](const QString& message) -> std::optional<StoredPin> {
        *error = message;
        return std::nullopt;
    };
    if (!value.isObject())
        return failure(QStringLiteral("a pin must be an object"));
    const QJsonObject object = value.toObject();
    StoredPin pin;
    const QJsonValue id = object.value(QStringLiteral("id"));
    if (!id.isString())
        return failure(QStringLiteral("\"id\" must be a text"));
    pin.id = id.toString();
    // The id becomes the name of the pin's image file, so one that is not a plain name must not
    // get into the index.
    if (!SafeFileName::isSafe(pin.id))
        return failure(QStringLiteral("\"id\" is not a plain file name"));
    // Each key is paired with the address of its field, so all four numbers go through the same
    // check.
    for (const auto& [key, field] : {std::pair {"x", &pin.x}, std::pair {"y", &pin.y},
                                     std::pair {"width", &pin.width}, std::pair {"height", &pin.height}}) {
        const QJsonValue number = object.value(QLatin1String(key));
        if (!number.isDouble())
            return failure(QStringLiteral("\"%1\" must be a number").arg(QLatin1String(key)));
        *field = number.toDouble();
    }
    // For 1.5 the two calls give 0 and 1, which differ, so it is rejected; for 7 both give 7. The
    // range check then makes the cast to quint32 lossless.
    const QJsonValue screen = object.value(QStringLiteral("screenID"));
    // toInteger gives its default for fractions and values outside 64 bits: two defaults tell them apart.
    if (!screen.isDouble() || screen.toInteger(0) != screen.toInteger(1) || screen.toInteger() < 0
        || screen.toInteger() > std::numeric_limits<quint32>::max())
        return failure(QStringLiteral("\"screenID\" must be a whole number within 32 bits"));
    pin.screenID = quint32(screen.toInteger());
    return pin;
}

// Pins that fail a check, or whose id an earlier pin has (both would share one image file), are left out and
// counted in `skipped`; `firstSkipReason` says why the first was.
bool decodeList(const QJsonObject& top, const char* key, QList<StoredPin>& into, QSet<QString>& ids, int& skipped,
                QString& firstSkipReason, QString* error)
{
    const QJsonValue list = top.value(QLatin1String(key));
    // An absent or null list is valid and empty; another type that is not an array fails the whole
    // index.
    if (list.isUndefined() || list.isNull())
        return true;
    if (!list.isArray()) {
        *error = QStringLiteral("\"%1\" must be an array").arg(QLatin1String(key));
        return false;
    }
    for (const QJsonValue& value : list.toArray()) {
        QString reason;
        std::optional<StoredPin> pin = decodePin(value, &reason);
        // decode() reads "pins" first with the same `ids`, so an id in both lists stays open and
        // its closed entry is skipped.
        if (pin && ids.contains(pin->id)) {
            reason = QStringLiteral("\"id\" is listed twice");
            pin.reset();
        }
        if (!pin) {
            // The old count is compared, so only the first skipped pin over both lists sets the
            // reason.
            if (skipped++ == 0)
                firstSkipReason = reason;
            continue;
        }
        // Recorded only once accepted, so a damaged entry does not block a later good one with the
        // same id.
        ids.insert(pin->id);
        into.append(*pin);
    }
    return true;
}

// Missing: the earlier form, version 1.
bool decodeVersion(const QJsonObject& top, int& version, QString* error)
{
    const QJsonValue value = top.value(QStringLiteral("version"));
    // Only a missing key means version 1; an explicit null is no number and fails below.
    if (value.isUndefined()) {
        version = 1;
        return true;
    }
    if (!value.isDouble() || value.toInteger(0) != value.toInteger(1) || value.toInteger() < 1) {
        *error = QStringLiteral("\"version\" must be a whole number of at least 1");
        return false;
    }
    // Capped before narrowing, so a huge version stays large instead of wrapping to a negative
    // one.
    version = int(std::min<qint64>(value.toInteger(), std::numeric_limits<int>::max()));
    return true;
}

void appendPin(QByteArray& out, const StoredPin& pin)
{
    using namespace IndexJsonWriter;
    out += '{';
    appendKey(out, "id");
    appendString(out, pin.id);
    for (const auto& [key, value] : {std::pair {"x", pin.x}, std::pair {"y", pin.y},
                                     std::pair {"width", pin.width}, std::pair {"height", pin.height}}) {
        // "id" is already written, so each further key starts with a comma.
        out += ',';
        appendKey(out, key);
        appendNumber(out, value);
    }
    out += ',';
    appendKey(out, "screenID");
    out += QByteArray::number(pin.screenID);
    out += '}';
}

void appendList(QByteArray& out, const QList<StoredPin>& pins)
{
    out += '[';
    for (qsizetype i = 0; i < pins.size(); ++i) {
        if (i > 0)
            out += ',';
        appendPin(out, pins[i]);
    }
    out += ']';
}

}  // namespace

// Tells three outcomes apart: nullopt with a reason when the index is unusable, an index with
// `skipped` at 0 when all pins were read, and an index with `skipped` above 0 and the first skip
// reason in `error` when some were left out. Both pointers may be null.
std::optional<PinStoreIndex> PinStoreIndex::decode(const QByteArray& json, QString* error, int* skipped)
{
    QString reason;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    PinStoreIndex index;
    QSet<QString> ids;
    int leftOut = 0;
    QString firstSkipReason;
    if (skipped)
        *skipped = 0;
    // The checks run in order and stop at the first failure, so `reason` describes that one. A
    // failed index leaves `skipped` at 0, even if pins had been left out before.
    if (parseError.error != QJsonParseError::NoError)
        reason = parseError.errorString();
    else if (!document.isObject())
        reason = QStringLiteral("the top level must be an object");
    else if (decodeList(document.object(), "pins", index.pins, ids, leftOut, firstSkipReason, &reason)
             && decodeList(document.object(), "recentlyClosed", index.recentlyClosed, ids, leftOut, firstSkipReason,
                           &reason)
             && decodeVersion(document.object(), index.version, &reason)) {
        if (skipped)
            *skipped = leftOut;
        if (leftOut > 0 && error)
            *error = firstSkipReason;
        return index;
    }
    if (error)
        *error = reason;
    return std::nullopt;
}

// decode() looks values up by key, so the order here matters only for stable output.
QByteArray PinStoreIndex::encode() const
{
    QByteArray out;
    out += "{\"pins\":";
    appendList(out, pins);
    out += ",\"recentlyClosed\":";
    appendList(out, recentlyClosed);
    out += ",\"version\":";
    out += QByteArray::number(version);
    out += '}';
    return out;
}

// Returns a converted copy and leaves this index unchanged.
PinStoreIndex PinStoreIndex::migratedToTopLeft(const QRectF& primaryScreenFrame) const
{
    // Flipping twice would misplace the pins, so an index already converted is returned as it is.
    if (version >= topLeftVersion)
        return *this;
    PinStoreIndex migrated = *this;
    // The earlier origin was the primary screen's bottom-left corner, with y up.
    const auto flip = [&primaryScreenFrame](StoredPin& pin) {
        pin.x += primaryScreenFrame.left();
        // The stored y was the bottom edge. On a primary screen 900 high with its top at 0, y 100
        // and height 200 give a top of 900 - 100 - 200 = 600.
        pin.y = primaryScreenFrame.bottom() - pin.y - pin.height;
    };
    std::for_each(migrated.pins.begin(), migrated.pins.end(), flip);
    // Closed pins keep frames too and must be in the same coordinates when they are restored.
    std::for_each(migrated.recentlyClosed.begin(), migrated.recentlyClosed.end(), flip);
    migrated.version = topLeftVersion;
    return migrated;
}
