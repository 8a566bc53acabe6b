/*
 * Turns a symbol name and a colour into an icon that draws itself from SVG text. The name selects
 * a fragment from a fixed table, the colour is written into it, and the result is wrapped in a
 * complete SVG document. An icon engine owns that document and either renders it straight onto a
 * painter or hands out pixmaps from the shared cache. Since the colour is part of the document,
 * each engine draws in one colour, and another colour needs another icon.
 */
#include "UI/History/HistorySymbols.h"

#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace HistorySymbols {
namespace {

// 24 x 24 drawings, stroked in COLOR.
const QHash<QString, QString>& drawings()
{
    // Built once, on the first call. Shapes are outlines unless they carry their own fill, and the
    // word COLOR in such a fill is replaced when an icon is made. Tiny segments such as h.01 show
    // up as dots because the strokes have round caps.
    static const QHash<QString, QString> table {
        {"pause.circle", "<circle cx='12' cy='12' r='9'/><path d='M10 8.5v7M14 8.5v7'/>"},
        {"play.circle", "<circle cx='12' cy='12' r='9'/><path d='M10 8.5l5.5 3.5-5.5 3.5z' fill='COLOR'/>"},
        {"trash", "<path d='M4.5 6.5h15M9.5 6.5V4.5h5v2M6.5 6.5l1 13h9l1-13M10.5 10v6.5M13.5 10v6.5'/>"},
        {"clock.arrow.circlepath", "<path d='M4.5 12a7.5 7.5 0 1 0 2.2-5.3M4.5 4.5v3.5H8'/><path d='M12 8v4.5l3 2'/>"},
        {"photo", "<rect x='3.5' y='5.5' width='17' height='13' rx='2'/><circle cx='9' cy='10' r='1.6'/>"
                  "<path d='M4 17l5-4.5 3.5 3 3-2.5 4.5 4'/>"},
        {"rectangle.and.pencil.and.ellipsis", "<rect x='3' y='6' width='15' height='12' rx='2'/>"
                                              "<path d='M13 15l7.5-7.5 1.5 1.5L14.5 16.5 12.5 17z'/>"
                                              "<path d='M6.5 12h.01M9 12h.01' stroke-width='2.2'/>"},
        {"pencil.tip.crop.circle", "<circle cx='12' cy='12' r='9'/><path d='M9 16l1-3.5 4.5-4.5 2.5 2.5-4.5 4.5z'/>"},
        {"pencil.tip", "<path d='M5 19l1.5-5 9-9 3.5 3.5-9 9zM14 6.5l3.5 3.5'/>"},
        {"doc.on.doc", "<rect x='8.5' y='8.5' width='11' height='12' rx='1.5'/><path d='M15.5 5.5V4.5a1 1 0 0 0-1-1h-9"
                       "a1.5 1.5 0 0 0-1.5 1.5v10.5a1 1 0 0 0 1 1h1'/>"},
        {"square.and.arrow.down", "<path d='M8 10.5l4 4 4-4M12 3.5v11M7 8.5H5.5v12h13v-12H17'/>"},
        {"pin", "<path d='M9 3.5h6M10 3.5v5l-3 3.5h10l-3-3.5v-5M12 12v8.5'/>"},
        {"pin.fill", "<path d='M9 3.5h6M10 3.5v5l-3 3.5h10l-3-3.5v-5z' fill='COLOR'/><path d='M12 12v8.5'/>"},
        {"pin.slash", "<path d='M9 3.5h6M10 3.5v5l-3 3.5h10l-3-3.5v-5M12 12v8.5M4 4l16 16'/>"},
        {"ellipsis.circle", "<circle cx='12' cy='12' r='9'/><path d='M8 12h.01M12 12h.01M16 12h.01' stroke-width='2.4'/>"},
        {"folder", "<path d='M3.5 7V5.5h6l2 2h9v11h-17z'/>"},
        {"xmark", "<path d='M6.5 6.5l11 11M17.5 6.5l-11 11'/>"},
        {"scribble.variable", "<path d='M3.5 15.5c2-4 4-7 5.5-6s-2 6 0 7 4-8 6-7.5-1 6 1 6.5 2.5-2.5 4.5-3'/>"},
        {"doc.viewfinder", "<path d='M4 8V5.5A1.5 1.5 0 0 1 5.5 4H8M16 4h2.5A1.5 1.5 0 0 1 20 5.5V8M20 16v2.5a1.5 1.5 0 0 1-1.5 1.5H16"
                           "M8 20H5.5A1.5 1.5 0 0 1 4 18.5V16'/><path d='M8.5 9h7M8.5 12h7M8.5 15h4.5'/>"},
        {"trash.fill", "<path d='M4.5 6.5h15M9.5 6.5V4.5h5v2'/><path d='M6.5 6.5l1 13h9l1-13z' fill='COLOR'/>"},
    };
    return table;
}

// Renders the drawing afresh at every size, so the symbol stays sharp at any scale. Pixmaps (what buttons and
// labels paint) are kept in Qt's pixmap cache, so that a card made while scrolling parses no drawing again.
class SymbolEngine : public QIconEngine
{
public:
    // The key is made from the hash and length of the coloured SVG, so engines with the same
    // drawing and colour share cached pixmaps, and a change of colour changes the key. It reads
    // the member, as the parameter has already been moved from.
    explicit SymbolEngine(QByteArray svg)
        : m_svg(std::move(svg))
        , m_cacheKey(QStringLiteral("vx-symbol-%1-%2").arg(qHash(m_svg), 0, 16).arg(m_svg.size()))
    {
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        QSvgRenderer renderer(m_svg);
        // Saving and restoring keeps the reduced opacity of a disabled symbol from leaking into
        // whatever the caller paints next.
        painter->save();
        if (mode == QIcon::Disabled)
            painter->setOpacity(0.35);
        renderer.render(painter, rect);
        painter->restore();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        // Size and mode complete the key: a normal 16 x 16 pixmap ends in "-16x16-0", a disabled
        // one in "-16x16-1". The on/off state is left out because painting ignores it.
        const QString key = m_cacheKey + QStringLiteral("-%1x%2-%3").arg(size.width()).arg(size.height()).arg(int(mode));
        QPixmap pixmap;
        if (QPixmapCache::find(key, &pixmap))
            return pixmap;
        pixmap = QPixmap(size);
        // A new pixmap has undefined contents, and the drawing covers just its strokes and fills.
        pixmap.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the pixmap is copied into the cache.
            QPainter painter(&pixmap);
            paint(&painter, QRect(QPoint(), size), mode, state);
        }
        QPixmapCache::insert(key, pixmap);
        return pixmap;
    }
    QIconEngine* clone() const override { return new SymbolEngine(m_svg); }

private:
    // Must stay declared before the key: members are initialised in this order, and the key is
    // computed from the SVG.
    QByteArray m_svg;
    QString m_cacheKey;
};

}  // namespace

bool hasSymbol(const QString& symbolName)
{
    return drawings().contains(symbolName);
}

QIcon icon(const QString& symbolName, const QColor& color)
{
    const auto found = drawings().constFind(symbolName);
    if (found == drawings().constEnd())
        return {};
    QString body = *found;
    // This form is #rrggbb without alpha, so a translucent colour gives an opaque symbol.
    const QString colorName = color.name(QColor::HexRgb);
    body.replace(QStringLiteral("COLOR"), colorName);
    // Passing both values in one arg() call substitutes them in a single pass, so inserted text is
    // not searched for placeholders again.
    const QString svg = QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24' fill='none' stroke='%1' "
                                       "stroke-width='1.6' stroke-linecap='round' stroke-linejoin='round'>%2</svg>")
                            .arg(colorName, body);
    // The icon takes ownership of the engine.
    return QIcon(new SymbolEngine(svg.toUtf8()));
}

}  // namespace HistorySymbols
