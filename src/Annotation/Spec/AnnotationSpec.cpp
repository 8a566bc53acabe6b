/*
 * Turns a JSON document of shapes into annotations and draws them onto an image. decode first
 * reads every shape object into a RawShape, checking the kinds of its values and two size limits,
 * and then validates each into a typed ShapeSpec with defaults filled in. render brings the image
 * to sRGB and a premultiplied format, has annotations place the shapes for its size, and passes
 * both to the compositor. Bad input found along the way is thrown as an AnnotationSpecError, so
 * one bad shape means no spec at all.
 */
#include "Annotation/Spec/AnnotationSpec.h"

#include "Annotation/Styles/AnnotationColor.h"
#include "Annotation/Spec/AnnotationSpecColor.h"
#include "Annotation/Spec/AnnotationSpecError.h"
#include "Annotation/Spec/SpecDocumentLimits.h"
#include "Annotation/Rendering/AnnotationTextLayout.h"
#include "Annotation/Shapes/ArrowAnnotation.h"
#include "Annotation/Shapes/CircleAnnotation.h"
#include "Annotation/Shapes/HighlighterAnnotation.h"
#include "Annotation/Rendering/ImageCompositor.h"
#include "Annotation/Shapes/LineAnnotation.h"
#include "Annotation/Shapes/NumberAnnotation.h"
#include "Annotation/Shapes/PixelateAnnotation.h"
#include "Annotation/Shapes/RectangleAnnotation.h"
#include "Annotation/Shapes/TextAnnotation.h"
#include "Utilities/RectRules.h"


#include <QColorSpace>
#include <QImageReader>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <cmath>
#include <limits>

namespace {

// Redactions drawn from a spec use the editor's default radius.
constexpr double kSpecMosaicRadius = 12;

// One shape object as read, every key's kind already checked; absent and null are both "not given".
struct RawShape
{
    // Kept as written because errors quote it; validated compares a lower-cased copy.
    QString type;
    // Optional, so that a missing coordinate can be told from a zero.
    std::optional<double> x, y, w, h;
    std::optional<QList<double>> from, to;
    std::optional<QString> color;
    std::optional<double> lineWidth;
    std::optional<bool> filled;
    std::optional<QString> text;
    std::optional<double> fontSize;
    std::optional<double> width;
    std::optional<qint64> n;
    std::optional<double> size;
    std::optional<QString> style;

    // These three throw when a field the shape needs is missing. Fields it has no use for are
    // ignored, so a line that carries "n" is accepted.
    ShapeSpec validated() const;
    QRectF rect() const;
    std::pair<QPointF, QPointF> endpoints() const;
};

// Reads one shape object; a value of the wrong kind rejects the whole document.
class RawShapeReader
{
public:
    RawShapeReader(const QJsonObject& object, int index) : m_object(object), m_index(index) {}

    // Reads every known key whatever the type is, so a value of the wrong kind is rejected even
    // where the shape would not use it. Unknown keys are not looked at. The reading order decides
    // which of several errors is reported.
    RawShape read() const
    {
        RawShape shape;
        const std::optional<QString> type = string(QStringLiteral("type"));
        // An empty string passes here and fails later, since it matches no shape type.
        if (!type)
            throw AnnotationSpecError::invalidJSON(path(QStringLiteral("type")) + QStringLiteral(" is required"));
        shape.type = *type;
        shape.x = number(QStringLiteral("x"));
        shape.y = number(QStringLiteral("y"));
        shape.w = number(QStringLiteral("w"));
        shape.h = number(QStringLiteral("h"));
        shape.from = numbers(QStringLiteral("from"));
        shape.to = numbers(QStringLiteral("to"));
        shape.color = string(QStringLiteral("color"));
        shape.lineWidth = number(QStringLiteral("lineWidth"));
        shape.filled = boolean(QStringLiteral("filled"));
        shape.text = string(QStringLiteral("text"));
        shape.fontSize = number(QStringLiteral("fontSize"));
        shape.width = number(QStringLiteral("width"));
        shape.n = integer(QStringLiteral("n"));
        shape.size = number(QStringLiteral("size"));
        // Glyphs are rendered at their full size before anything is clipped: an unbounded size costs gigabytes.
        atMost(QStringLiteral("fontSize"), shape.fontSize, SpecDocumentLimits::maximumFontSize);
        atMost(QStringLiteral("size"), shape.size, 2 * SpecDocumentLimits::maximumFontSize);
        shape.style = string(QStringLiteral("style"));
        return shape;
    }

private:
    // Locates a value for messages: index 2 and key "from" give shapes[2].from.
    QString path(const QString& key) const
    {
        return QStringLiteral("shapes[%1].%2").arg(m_index).arg(key);
    }

    // Being noreturn, it lets the readers below use the value straight after the check.
    [[noreturn]] void wrongKind(const QString& key, const char* expected) const
    {
        throw AnnotationSpecError::invalidJSON(path(key) + QStringLiteral(" must be ") + QLatin1String(expected));
    }

    // An absent value passes, and so does one equal to the bound.
    void atMost(const QString& key, const std::optional<double>& given, double bound) const
    {
        if (given && *given > bound)
            throw AnnotationSpecError::invalidJSON(path(key) + QStringLiteral(" must be at most %1").arg(bound));
    }

    // Absent and null give nothing.
    std::optional<QJsonValue> value(const QString& key) const
    {
        const QJsonValue found = m_object.value(key);
        if (found.isUndefined() || found.isNull())
            return std::nullopt;
        return found;
    }

    std::optional<double> number(const QString& key) const
    {
        const auto found = value(key);
        if (!found)
            return std::nullopt;
        if (!found->isDouble())
            wrongKind(key, "a number");
        return found->toDouble();
    }

    std::optional<qint64> integer(const QString& key) const
    {
        const auto found = value(key);
        if (!found)
            return std::nullopt;
        // Integral numbers written as 2.0 or 1e2 count; a fraction or a value beyond 64 bits does not.
        const qint64 first = found->toInteger(0);
        // Two different defaults expose a failed conversion: 2.5 gives 0 and then 1, which differ,
        // while a real 0 gives 0 both times.
        const qint64 second = found->toInteger(1);
        if (!found->isDouble() || first != second)
            wrongKind(key, "an integer");
        return first;
    }

    std::optional<QString> string(const QString& key) const
    {
        const auto found = value(key);
        if (!found)
            return std::nullopt;
        if (!found->isString())
            wrongKind(key, "a string");
        return found->toString();
    }

    std::optional<bool> boolean(const QString& key) const
    {
        const auto found = value(key);
        if (!found)
            return std::nullopt;
        if (!found->isBool())
            wrongKind(key, "a boolean");
        return found->toBool();
    }

    // Accepts an array of any length; endpoints later asks for exactly two numbers. A single null
    // or string element rejects the document.
    std::optional<QList<double>> numbers(const QString& key) const
    {
        const auto found = value(key);
        if (!found)
            return std::nullopt;
        if (!found->isArray())
            wrongKind(key, "an array of numbers");
        QList<double> result;
        for (const QJsonValue element : found->toArray()) {
            if (!element.isDouble())
                wrongKind(key, "an array of numbers");
            result.append(element.toDouble());
        }
        return result;
    }

    // A reference, not a copy: the object must outlive the reader.
    const QJsonObject& m_object;
    int m_index;
};

// Returns the shapes in document order. An empty "shapes" array gives an empty result, while a
// missing or null one is an error.
std::vector<RawShape> readDocument(const QByteArray& data)
{
    // Runs on the raw bytes, before the parser builds anything from them.
    SpecDocumentLimits::check(data);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError)
        throw AnnotationSpecError::invalidJSON(
            QStringLiteral("%1 at offset %2").arg(error.errorString()).arg(error.offset));
    // A top-level array is valid JSON too and gets this far without a parse error.
    if (!document.isObject())
        throw AnnotationSpecError::invalidJSON(QStringLiteral("the document must be an object"));
    const QJsonValue shapes = document.object().value(QStringLiteral("shapes"));
    if (shapes.isUndefined() || shapes.isNull())
        throw AnnotationSpecError::invalidJSON(QStringLiteral("the key \"shapes\" is required"));
    if (!shapes.isArray())
        throw AnnotationSpecError::invalidJSON(QStringLiteral("\"shapes\" must be an array"));
    std::vector<RawShape> result;
    int index = 0;
    // Iterating a QJsonArray gives proxy references, so each element is taken as a value of its
    // own.
    for (const QJsonValue element : shapes.toArray()) {
        if (!element.isObject())
            throw AnnotationSpecError::invalidJSON(QStringLiteral("shapes[%1] must be an object").arg(index));
        const QJsonObject object = element.toObject();
        result.push_back(RawShapeReader(object, index).read());
        ++index;
    }
    return result;
}

// Reports the first missing field in the order x, y, w, h. Negative sizes are let through, as the
// rect is normalised when the annotations are built.
QRectF RawShape::rect() const
{
    if (!x)
        throw AnnotationSpecError::missingField(type, QStringLiteral("x"));
    if (!y)
        throw AnnotationSpecError::missingField(type, QStringLiteral("y"));
    if (!w)
        throw AnnotationSpecError::missingField(type, QStringLiteral("w"));
    if (!h)
        throw AnnotationSpecError::missingField(type, QStringLiteral("h"));
    return {*x, *y, *w, *h};
}

// A list of the wrong length counts as missing, which also keeps the indexes below in range: [10,
// 20, 30] is reported as a missing "from".
std::pair<QPointF, QPointF> RawShape::endpoints() const
{
    if (!from || from->size() != 2)
        throw AnnotationSpecError::missingField(type, QStringLiteral("from"));
    if (!to || to->size() != 2)
        throw AnnotationSpecError::missingField(type, QStringLiteral("to"));
    return {QPointF(from->at(0), from->at(1)), QPointF(to->at(0), to->at(1))};
}

// Matches the type against groups of synonyms and returns the variant of the first group that
// fits, with defaults for the optional fields. The required ones are checked inside each branch,
// so an error names only what that shape needs.
ShapeSpec RawShape::validated() const
{
    const QString kind = type.toLower();
    // Parsed ahead of the type, even for a blur, which then drops it; an error raised here would
    // therefore come before one about the type or a field.
    const QColor shapeColor = AnnotationSpecColor::parse(color);
    const double stroke = lineWidth.value_or(3);
    // The kind is already in lower case, so the words passed in must be as well.
    const auto is = [&kind](std::initializer_list<const char*> words) {
        for (const char* word : words) {
            if (kind == QLatin1String(word))
                return true;
        }
        return false;
    };
    if (is({"box", "rect", "rectangle"}))
        return ShapeSpecs::Box{rect(), shapeColor, stroke, filled.value_or(false)};
    if (is({"circle", "ellipse", "oval"}))
        return ShapeSpecs::Circle{rect(), shapeColor, stroke, filled.value_or(false)};
    if (is({"arrow"})) {
        const auto [start, end] = endpoints();
        return ShapeSpecs::Arrow{start, end, shapeColor, stroke};
    }
    if (is({"line"})) {
        const auto [start, end] = endpoints();
        return ShapeSpecs::Line{start, end, shapeColor, stroke};
    }
    if (is({"text", "label"})) {
        // Empty text counts as missing; text made of spaces alone passes.
        if (!text || text->isEmpty())
            throw AnnotationSpecError::missingField(kind, QStringLiteral("text"));
        if (!x)
            throw AnnotationSpecError::missingField(type, QStringLiteral("x"));
        if (!y)
            throw AnnotationSpecError::missingField(type, QStringLiteral("y"));
        // An absent width is handed on as absent, which leaves the text unwrapped; only the font
        // size gets a default.
        return ShapeSpecs::Text{QPointF(*x, *y), *text, shapeColor, fontSize.value_or(28), width};
    }
    if (is({"number", "badge"})) {
        if (!n)
            throw AnnotationSpecError::missingField(kind, QStringLiteral("n"));
        if (!x)
            throw AnnotationSpecError::missingField(type, QStringLiteral("x"));
        if (!y)
            throw AnnotationSpecError::missingField(type, QStringLiteral("y"));
        return ShapeSpecs::Number{QPointF(*x, *y), *n, shapeColor, size.value_or(36)};
    }
    if (is({"highlight", "highlighter"}))
        return ShapeSpecs::Highlight{rect(), shapeColor};
    if (is({"blur", "pixelate", "redact"})) {
        // Taken before the style is decoded, so a missing field is reported ahead of an unknown
        // style.
        const QRectF area = rect();
        return ShapeSpecs::Blur{area, AnnotationSpec::mosaicEffect(style)};
    }
    throw AnnotationSpecError::unknownShapeType(type);
}

}  // namespace

// Reads the whole document before validating any shape, so a value of the wrong kind in the last
// shape is reported ahead of a missing field in the first.
AnnotationSpec AnnotationSpec::decode(const QByteArray& data)
{
    const std::vector<RawShape> raw = readDocument(data);
    std::vector<ShapeSpec> shapes;
    shapes.reserve(raw.size());
    for (const RawShape& shape : raw)
        shapes.push_back(shape.validated());
    return AnnotationSpec(std::move(shapes));
}

// Compares the style with each effect's raw value, ignoring case. Absent and empty both mean
// pixelate; anything unmatched is quoted in the error as it was written.
AnnotationMosaicEffect AnnotationSpec::mosaicEffect(const std::optional<QString>& specStyle)
{
    if (!specStyle || specStyle->isEmpty())
        return AnnotationMosaicEffect::pixelate;
    const QString lowered = specStyle->toLower();
    for (AnnotationMosaicEffect effect : AnnotationMosaicEffects::allCases) {
        if (AnnotationMosaicEffects::rawValue(effect).toLower() == lowered)
            return effect;
    }
    throw AnnotationSpecError::invalidBlurStyle(*specStyle);
}

// Builds one annotation per shape and keeps the document's order. Only the shapes given by a rect
// are clamped; the points of arrows, lines, texts and numbers are passed on as given.
QList<std::shared_ptr<Annotation>> AnnotationSpec::annotations(const QSizeF& imageSize) const
{
    const double width = imageSize.width();
    const double height = imageSize.height();
    // Rectangles are first clamped to the image grown by its own size on every side: far enough that an edge
    // (and its stroke) outside the image stays outside, near enough that huge numbers keep their precision.
    const double margin = std::max(width, height);
    // For an image 200 wide and 100 high the margin is 200, so x is held to -200...400 and y to
    // -200...300.
    const auto clamped = [&](double value, double extent) { return std::clamp(value, -margin, extent + margin); };
    const auto bounded = [&](const QRectF& rect) {
        const QRectF r = rect.normalized();
        // Each edge is clamped by itself, so an edge within reach keeps its place: in an image 200
        // wide, x 100 with a width of 1000000 runs from 100 to 400.
        const double left = clamped(r.left(), width);
        const double right = clamped(r.left() + r.width(), width);
        const double top = clamped(r.top(), height);
        const double bottom = clamped(r.top() + r.height(), height);
        return QRectF(left, top, right - left, bottom - top);
    };
    // Areas that only change the pixels they cover end at the image's edge.
    const auto inside = [&](const QRectF& rect) {
        // When nothing of the area lies over the image, an empty rect stands in for it, so the
        // shape still yields its annotation.
        return commonPart(bounded(rect), QRectF(0, 0, width, height)).value_or(QRectF(0, 0, 0, 0));
    };
    const auto color = [](const QColor& c) { return AnnotationColor::fromQColor(c); };

    QList<std::shared_ptr<Annotation>> result;
    int index = 0;
    for (const ShapeSpec& shape : m_shapes) {
        std::shared_ptr<Annotation> annotation;
        if (const auto* box = std::get_if<ShapeSpecs::Box>(&shape)) {
            annotation = std::make_shared<RectangleAnnotation>(bounded(box->rect), color(box->color), box->lineWidth,
                                                               box->filled);
        } else if (const auto* circle = std::get_if<ShapeSpecs::Circle>(&shape)) {
            annotation = std::make_shared<CircleAnnotation>(bounded(circle->rect), color(circle->color),
                                                            circle->lineWidth, circle->filled);
        } else if (const auto* arrow = std::get_if<ShapeSpecs::Arrow>(&shape)) {
            annotation = std::make_shared<ArrowAnnotation>(arrow->from, arrow->to, color(arrow->color),
                                                           arrow->lineWidth);
        } else if (const auto* line = std::get_if<ShapeSpecs::Line>(&shape)) {
            annotation = std::make_shared<LineAnnotation>(line->from, line->to, color(line->color),
                                                          line->lineWidth);
        } else if (const auto* text = std::get_if<ShapeSpecs::Text>(&shape)) {
            // The first line's box ends fontSize below y; the extra lines of a wrapped text hang below it. The
            // box stands on its lower-left corner.
            const QSizeF measured = AnnotationTextLayout::measuredSize(text->text, text->fontSize, text->width);
            // A long text at a large size would be laid out and drawn glyph by glyph far beyond any image.
            if (measured.width() * measured.height() > SpecDocumentLimits::maximumTextArea)
                throw AnnotationSpecError::invalidJSON(
                    QStringLiteral("shapes[%1].text is too large to draw (more than %2 square pixels)")
                        .arg(index)
                        .arg(SpecDocumentLimits::maximumTextArea, 0, 'f', 0));
            // Rounded up as TextAnnotation::boxSize does it, so that the offset worked out here
            // agrees with the height of the finished box.
            const double textHeight = std::ceil(measured.height());
            // One letter measured without a width gives the height of a single line at this font
            // size.
            const double lineHeight =
                std::ceil(AnnotationTextLayout::measuredSize(QStringLiteral("X"), text->fontSize, std::nullopt).height());
            const double extra = std::max(0.0, textHeight - lineHeight);
            annotation = std::make_shared<TextAnnotation>(
                text->text, QPointF(text->origin.x(), text->origin.y() + text->fontSize + extra), text->fontSize,
                color(text->color), text->width);
        } else if (const auto* number = std::get_if<ShapeSpecs::Number>(&shape)) {
            // Filled whatever the document says, since the Number spec carries no such flag.
            annotation = std::make_shared<NumberAnnotation>(number->n, number->center, color(number->color),
                                                            number->size, true);
        } else if (const auto* highlight = std::get_if<ShapeSpecs::Highlight>(&shape)) {
            annotation = std::make_shared<HighlighterAnnotation>(inside(highlight->rect), color(highlight->color));
        } else if (const auto* blur = std::get_if<ShapeSpecs::Blur>(&shape)) {
            annotation = std::make_shared<PixelateAnnotation>(inside(blur->rect), blur->effect, kSpecMosaicRadius);
        }
        result.append(annotation);
        // Advances for every shape, so that the index in the error above matches the position in
        // the document.
        ++index;
    }
    return result;
}

// Takes the image by value: the conversions leave the caller's own image as it was, and a caller
// that moves its image in can spare a copy.
QImage AnnotationSpec::render(QImage image) const
{
    // Colours in the spec are sRGB; a profiled image is brought into the same space before drawing.
    if (image.colorSpace().isValid() && image.colorSpace() != QColorSpace(QColorSpace::SRgb))
        image.convertToColorSpace(QColorSpace::SRgb);
    // In place where the layouts allow it (opaque RGB32 already is): a 4K image is 33 MB per copy.
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    // The shapes are placed for the same pixel size that the compositor is given as its rect, so
    // both must come from the same image.
    const QImage result = ImageCompositor::composite(image, annotations(QSizeF(image.width(), image.height())),
                                                     QRectF(0, 0, image.width(), image.height()));
    if (result.isNull())
        throw AnnotationSpecError::renderFailed();
    return result;
}
