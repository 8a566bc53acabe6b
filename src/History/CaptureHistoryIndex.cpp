/*
 * Turns the history's list of items into JSON bytes and back. Reading passes each array entry to
 * decodeItem, which pulls the fields out through small typed readers; a reader that meets a bad
 * value throws. That exception never leaves decode: caught inside the loop it drops a single item,
 * caught outside it gives up the whole document. Writing appends text straight to a byte array
 * instead of building a QJsonObject, so the keys stay in the order in which appendItem writes
 * them.
 */
#include "History/CaptureHistoryIndex.h"

#include "History/IndexJsonWriter.h"
#include "History/SafeFileName.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSet>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

using IndexJsonWriter::appendKey;
using IndexJsonWriter::appendNumber;
using IndexJsonWriter::appendString;

// A type of its own, so the handlers in decode catch failed checks and let other exceptions, such
// as a failed allocation, pass through.
struct DecodeFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The text goes through UTF-8 here and back through fromStdString in decode, so characters outside
// ASCII survive. Since it never returns, the readers can use a value right after its check without
// an else branch.
[[noreturn]] void fail(const QString& message)
{
    throw DecodeFailure(message.toStdString());
}

QString requiredText(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        fail(QStringLiteral("\"%1\" must be a text").arg(key));
    return value.toString();
}

// A missing key and an explicit null both give nullopt, but a value of another kind, such as 5,
// still refuses the item. An empty text counts as present and stays distinct from nullopt.
std::optional<QString> optionalText(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        fail(QStringLiteral("\"%1\" must be a text").arg(key));
    return value.toString();
}

qint64 requiredInteger(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    // toInteger gives its default for fractions and values outside 64 bits: two defaults tell them apart.
    if (!value.isDouble() || value.toInteger(0) != value.toInteger(1))
        fail(QStringLiteral("\"%1\" must be a whole number").arg(key));
    return value.toInteger();
}

bool requiredBool(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (!value.isBool())
        fail(QStringLiteral("\"%1\" must be true or false").arg(key));
    return value.toBool();
}

// A picture's side: at least one pixel and within what an image can hold.
qint64 pixelSide(const QJsonObject& object, const QString& key)
{
    // 0 and 2147483648 are refused, 1 and 2147483647 pass.
    const qint64 side = requiredInteger(object, key);
    if (side < 1 || side > std::numeric_limits<int>::max())
        fail(QStringLiteral("\"%1\" is not a picture's size").arg(key));
    return side;
}

QString safeName(const QJsonObject& object, const QString& key)
{
    const QString name = requiredText(object, key);
    if (!SafeFileName::isSafe(name))
        fail(QStringLiteral("\"%1\" is not a plain file name").arg(key));
    return name;
}

CaptureHistoryItem decodeItem(const QJsonValue& value)
{
    if (!value.isObject())
        fail(QStringLiteral("an item must be an object"));
    const QJsonObject object = value.toObject();
    CaptureHistoryItem item;
    item.id = safeName(object, QStringLiteral("id"));
    item.captureID = optionalText(object, QStringLiteral("captureID"));
    const QJsonValue createdAt = object.value(QStringLiteral("createdAt"));
    if (!createdAt.isDouble())
        fail(QStringLiteral("\"createdAt\" must be a number"));
    item.createdAt = createdAt.toDouble();
    item.imageFilename = safeName(object, QStringLiteral("imageFilename"));
    item.pixelWidth = pixelSide(object, QStringLiteral("pixelWidth"));
    item.pixelHeight = pixelSide(object, QStringLiteral("pixelHeight"));
    item.sourceMode = optionalText(object, QStringLiteral("sourceMode"));
    item.isPinned = requiredBool(object, QStringLiteral("isPinned"));
    item.isAnnotated = requiredBool(object, QStringLiteral("isAnnotated"));
    // A value that is present goes through the strict reader, so "yes" or 1 drops the item instead
    // of being taken as false.
    const QJsonValue quickAccess = object.value(QStringLiteral("isQuickAccess"));
    if (!quickAccess.isUndefined() && !quickAccess.isNull())
        item.isQuickAccess = requiredBool(object, QStringLiteral("isQuickAccess"));
    return item;
}

// Each key after "id" brings its own leading comma. This works because "id" is written first and
// unconditionally, so leaving out an optional field cannot leave a stray comma behind.
void appendItem(QByteArray& out, const CaptureHistoryItem& item)
{
    out += '{';
    appendKey(out, "id");
    appendString(out, item.id);
    if (item.captureID) {
        out += ',';
        appendKey(out, "captureID");
        appendString(out, *item.captureID);
    }
    out += ',';
    appendKey(out, "createdAt");
    appendNumber(out, item.createdAt);
    out += ',';
    appendKey(out, "imageFilename");
    appendString(out, item.imageFilename);
    out += ',';
    appendKey(out, "pixelWidth");
    out += QByteArray::number(item.pixelWidth);
    out += ',';
    appendKey(out, "pixelHeight");
    out += QByteArray::number(item.pixelHeight);
    if (item.sourceMode) {
        out += ',';
        appendKey(out, "sourceMode");
        appendString(out, *item.sourceMode);
    }
    const auto appendBool = [&out](const char* key, bool value) {
        out += ',';
        appendKey(out, key);
        out += value ? "true" : "false";
    };
    appendBool("isPinned", item.isPinned);
    appendBool("isAnnotated", item.isAnnotated);
    appendBool("isQuickAccess", item.isQuickAccess);
    out += '}';
}

}  // namespace

std::optional<CaptureHistoryIndex> CaptureHistoryIndex::decode(const QByteArray& json, QString* error, int* skipped)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // Counted here and not through `skipped`, which may be null.
    int leftOut = 0;
    if (skipped)
        *skipped = 0;
    try {
        if (parseError.error != QJsonParseError::NoError)
            fail(parseError.errorString());
        if (!document.isObject())
            fail(QStringLiteral("the top level must be an object"));
        const QJsonValue items = document.object().value(QStringLiteral("items"));
        CaptureHistoryIndex index;
        if (items.isUndefined() || items.isNull())
            return index;
        if (!items.isArray())
            fail(QStringLiteral("\"items\" must be an array"));
        const QJsonArray array = items.toArray();
        index.items.reserve(array.size());
        // Holds the ids of accepted items only. A damaged entry throws in decodeItem before its id
        // is noted, so a later sound entry with the same id is still read.
        QSet<QString> ids;
        for (const QJsonValue& value : array) {
            // One damaged item costs only itself: the others keep their captures listed.
            try {
                CaptureHistoryItem item = decodeItem(value);
                // Files are named after the id: a second item of that id would take the first one's files with it.
                if (ids.contains(item.id))
                    fail(QStringLiteral("\"id\" is listed twice"));
                ids.insert(item.id);
                index.items.append(std::move(item));
            } catch (const DecodeFailure& failure) {
                // True for the first failure only: with the second and fifth entries damaged,
                // `error` keeps the reason for the second and the count ends at 2. The increment
                // comes first in the condition, so it also happens when `error` is null.
                if (leftOut++ == 0 && error)
                    *error = QString::fromStdString(failure.what());
            }
        }
        if (skipped)
            *skipped = leftOut;
        // Reached even when each entry failed. A caller that must tell such a file from an empty
        // history has to look at the count, not at the list.
        return index;
    } catch (const DecodeFailure& failure) {
        if (error)
            *error = QString::fromStdString(failure.what());
        return std::nullopt;
    }
}

QByteArray CaptureHistoryIndex::encode() const
{
    QByteArray out;
    // A size guess that spares repeated regrowth: 10 items reserve 2664 bytes. Longer texts still
    // fit, since the array grows when needed.
    out.reserve(64 + items.size() * 260);
    out += "{\"items\":[";
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += ',';
        appendItem(out, items[i]);
    }
    out += "]}";
    return out;
}
