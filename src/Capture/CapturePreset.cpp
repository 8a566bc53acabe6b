/*
 * Describes a selection constraint as a kind, two numbers and an optional name, and converts it to
 * menu text, a short badge, an identifier, a ratio and JSON. Names are kept untranslated and pass
 * through L10n only when shown, so stored data and comparisons do not depend on the language.
 * encode() and decode() wrap toJson() and fromJson(), which must agree on the keys and on the
 * fields under them.
 */
#include "Capture/CapturePreset.h"

#include "Utilities/DecodingError.h"
#include "Utilities/JsonFields.h"
#include "Utilities/L10n.h"

#include <QHashFunctions>
#include <QJsonDocument>

namespace {
// These keys are written by toJson() and expected by fromJson(), so changing one makes presets
// stored earlier unreadable.
const QString freeformKey = QStringLiteral("freeform");
const QString aspectRatioKey = QStringLiteral("aspectRatio");
const QString fixedSizeKey = QStringLiteral("fixedSize");
}  // namespace

CapturePreset::CapturePreset(Kind kind, qint64 width, qint64 height, std::optional<QString> name)
    : m_kind(kind)
    , m_width(width)
    , m_height(height)
    , m_name(std::move(name))
{
}

CapturePreset CapturePreset::freeform()
{
    return CapturePreset(Kind::freeform, 0, 0, std::nullopt);
}

CapturePreset CapturePreset::aspectRatio(qint64 width, qint64 height, std::optional<QString> name)
{
    return CapturePreset(Kind::aspectRatio, width, height, std::move(name));
}

CapturePreset CapturePreset::fixedSize(qint64 width, qint64 height, std::optional<QString> name)
{
    return CapturePreset(Kind::fixedSize, width, height, std::move(name));
}

const QList<CapturePreset>& CapturePreset::allBuiltIns()
{
    // Built once on the first call and then shared. QT_TRANSLATE_NOOP only marks "Square" for the
    // translators and leaves the English text in place, which displayName() translates later.
    static const QList<CapturePreset> presets = {
        freeform(),
        aspectRatio(1, 1, QStringLiteral(QT_TRANSLATE_NOOP("L10n", "Square"))),
        aspectRatio(4, 3),
        aspectRatio(16, 9),
        aspectRatio(3, 2),
        fixedSize(512, 512),
        fixedSize(1280, 720, QStringLiteral("720p")),
        fixedSize(1920, 1080, QStringLiteral("1080p")),
    };
    return presets;
}

// Presets that differ only in name share an id although operator== tells them apart.
QString CapturePreset::id() const
{
    switch (m_kind) {
    case Kind::freeform: return QStringLiteral("freeform");
    case Kind::aspectRatio: return QStringLiteral("ratio-%1-%2").arg(m_width).arg(m_height);
    case Kind::fixedSize: return QStringLiteral("fixed-%1-%2").arg(m_width).arg(m_height);
    }
    return {};
}

QString CapturePreset::displayName() const
{
    QString text;
    switch (m_kind) {
    case Kind::freeform: return L10n::tr("Freeform");
    case Kind::aspectRatio: text = QStringLiteral("%1:%2").arg(m_width).arg(m_height); break;
    case Kind::fixedSize: text = QStringLiteral("%1 x %2").arg(m_width).arg(m_height); break;
    }
    // Free form has already returned, so a name is added only to a ratio or a size: the square
    // preset gives "1:1 (Square)" before translation.
    if (m_name)
        text += QStringLiteral(" (") + L10n::translated(*m_name) + QLatin1Char(')');
    return text;
}

QString CapturePreset::compactName() const
{
    switch (m_kind) {
    case Kind::freeform: return L10n::tr("Free");
    // A ratio ignores its name here, so the square preset shows "1:1"; a fixed size shows its name
    // and falls back to "Fixed", as 512 x 512 does.
    case Kind::aspectRatio: return QStringLiteral("%1:%2").arg(m_width).arg(m_height);
    case Kind::fixedSize: return m_name ? L10n::translated(*m_name) : L10n::tr("Fixed");
    }
    return {};
}

std::optional<double> CapturePreset::impliedAspectRatio() const
{
    // The height test prevents a division by zero. 16:9 gives about 1.78, and a fixed 512 x 512
    // gives 1.
    if (m_kind == Kind::freeform || m_height < 1)
        return std::nullopt;
    return static_cast<double>(m_width) / static_cast<double>(m_height);
}

QJsonObject CapturePreset::toJson() const
{
    // Free form still gets an empty object as its value, because fromJson() requires an object
    // under whichever key it finds.
    if (m_kind == Kind::freeform)
        return {{freeformKey, QJsonObject()}};
    QJsonObject fields{{QStringLiteral("width"), m_width}, {QStringLiteral("height"), m_height}};
    if (m_name)
        fields.insert(QStringLiteral("name"), *m_name);
    return {{m_kind == Kind::aspectRatio ? aspectRatioKey : fixedSizeKey, fields}};
}

QByteArray CapturePreset::encode() const
{
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
}

CapturePreset CapturePreset::fromJson(const QJsonObject& object)
{
    // The key alone decides the kind, so it is settled before any field is read.
    const QString key = JsonFields::requireSingleCase(object, {freeformKey, aspectRatioKey, fixedSizeKey});
    const QJsonObject fields = JsonFields::requireObject(object, key);
    if (key == freeformKey)
        return freeform();
    const qint64 width = JsonFields::requireInteger(fields, QStringLiteral("width"));
    const qint64 height = JsonFields::requireInteger(fields, QStringLiteral("height"));
    std::optional<QString> name = JsonFields::optionalString(fields, QStringLiteral("name"));
    // The numbers are taken as stored, with no range check, so zero or negative sizes can come out
    // of here; impliedAspectRatio() guards against such a height itself.
    return CapturePreset(key == aspectRatioKey ? Kind::aspectRatio : Kind::fixedSize, width, height, std::move(name));
}

CapturePreset CapturePreset::decode(const QByteArray& data)
{
    return fromJson(JsonFields::parseObject(data));
}

size_t qHash(const CapturePreset& preset, size_t seed)
{
    // has_value() is mixed in because a missing name and an empty one compare unequal but would
    // otherwise give the same hash input. The fields are the ones operator== compares, so equal
    // presets hash alike.
    return qHashMulti(seed, int(preset.kind()), preset.width(), preset.height(), preset.name().value_or(QString()),
                      preset.name().has_value());
}
