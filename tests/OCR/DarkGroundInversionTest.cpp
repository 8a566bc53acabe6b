/*
 * Paints small scenes of light and dark areas, passes them through `DarkGroundInversion::inverted`
 * and looks at single pixels of the result. The scenes mix dark grounds that have to turn light,
 * along with their text, and light areas that have to stay. A last test holds that a page without
 * a dark ground comes back untouched.
 */
#include "OCR/DarkGroundInversion.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Light "text" as a screen draws it on a dark ground: a ring (a "0", with its dark inside) and a bar (a "1").
void drawLightText(QPainter& painter, const QPoint& at)
{
    // The ring is a white block with a dark one laid on it, which leaves a stroke 5 pixels wide.
    // At (120, 60) the stroke covers x 120 to 124 and the hole x 125 to 134, so a probe at x 122
    // hits ink and one at x 130 the ground inside it.
    painter.fillRect(QRect(at, QSize(20, 40)), Qt::white);
    painter.fillRect(QRect(at + QPoint(5, 5), QSize(10, 30)), QColor(30, 30, 30));
    painter.fillRect(QRect(at + QPoint(30, 0), QSize(5, 40)), Qt::white);
}

// Uses the same limit as the code under test, so a pixel counts as dark here exactly when its grey
// is below `darkGround`.
bool darkAt(const QImage& image, const QPoint& at)
{
    return qGray(image.pixel(at)) < DarkGroundInversion::darkGround;
}

}  // namespace

TEST(DarkGroundInversionTest, turnsDarkGroundsAndTheirTextButNothingLargerThanText)
{
    struct Probe
    {
        QPoint at;
        // The state wanted in the result, not whether the pixel flips: false fits a dark ground
        // that turned light as well as a light area left alone.
        bool darkAfter;
    };
    struct Case
    {
        const char* name;
        std::function<void(QPainter&)> draw;
        std::vector<Probe> probes;
    };
    const std::vector<Case> cases = {
        {"a dark badge over a picture whose stripes are partly dark",
         [](QPainter& p) {
             const QColor stripes[] = {Qt::red, QColor(0, 40, 0), Qt::yellow, QColor(0, 0, 60), Qt::cyan, Qt::magenta};
             for (int k = 0; k < 6; ++k)
                 p.fillRect(QRect(k * 70, 0, 70, 170), stripes[k]);
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(40, 40, 40));
             p.drawRoundedRect(QRect(20, 20, 320, 120), 50, 50);
             drawLightText(p, {120, 60});
             drawLightText(p, {170, 60});
         },
         {{{60, 80}, false}, {{122, 80}, true}, {{130, 80}, false}, {{180, 80}, false}, {{202, 80}, true}, {{400, 160}, false}}},
        {"the dark desktop around a light window with dark text",
         [](QPainter& p) {
             p.fillRect(QRect(0, 0, 420, 170), QColor(20, 30, 50));
             // The window is light already and must not turn with the desktop around it: (200,
             // 100) stays light and its text at (130, 65) stays dark, while the desktop at (10,
             // 10) becomes light.
             p.fillRect(QRect(100, 40, 220, 100), Qt::white);
             p.fillRect(QRect(120, 60, 60, 10), Qt::black);
         },
         {{{10, 10}, false}, {{200, 100}, false}, {{130, 65}, true}}},
        {"a pager's highlighted prompt, as high as a row, under rows of dark text",
         [](QPainter& p) {
             for (int x = 10; x < 400; x += 6)
                 p.fillRect(QRect(x, 100, 3, 12), Qt::black);
             // This bar is only 14 rows high, close to the 12 of the text marks above it, yet it
             // is a ground: it has to turn light and its white mark dark, while the marks above
             // keep their black.
             p.fillRect(QRect(0, 120, 250, 14), Qt::black);
             p.fillRect(QRect(10, 122, 3, 10), Qt::white);
         },
         {{{11, 106}, true}, {{100, 127}, false}, {{11, 127}, true}}},
        {"a text field wider than text on a dark panel",
         [](QPainter& p) {
             p.fillRect(QRect(0, 0, 420, 170), QColor(35, 35, 35));
             // The field lies inside a ground that turns, but keeps its own colours; the light
             // text below it, straight on the panel, turns dark.
             p.fillRect(QRect(40, 60, 300, 30), Qt::white);
             p.fillRect(QRect(50, 70, 40, 10), Qt::black);
             drawLightText(p, {40, 110});
         },
         {{{10, 10}, false}, {{200, 75}, false}, {{60, 75}, true}, {{42, 130}, true}}},
    };
    for (const Case& c : cases) {
        QImage page(420, 170, QImage::Format_RGBA8888);
        page.fill(Qt::white);
        {
            // The inner scope ends the painter before the image is read.
            QPainter painter(&page);
            c.draw(painter);
        }
        const QImage turned = DarkGroundInversion::inverted(page);
        for (const Probe& probe : c.probes)
            EXPECT_EQ(darkAt(turned, probe.at), probe.darkAfter) << c.name << " at " << probe.at.x() << "," << probe.at.y();
    }
}

TEST(DarkGroundInversionTest, leavesALightPageWithDarkTextAsItIs)
{
    QImage page(420, 170, QImage::Format_RGBA8888);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        // Rows of dark words, and a rule and a frame's edge: none is a ground.
        for (int y = 10; y < 150; y += 20)
            for (int x = 10; x < 400; x += 6)
                painter.fillRect(QRect(x, y, 3, 12), Qt::black);
        // Both span the page in one direction but are just 2 and 4 pixels thick, so length alone
        // must not make a ground.
        painter.fillRect(QRect(0, 160, 420, 2), Qt::black);
        painter.fillRect(QRect(0, 0, 4, 170), Qt::black);
    }
    // QImage copies share their key until one is written to, so this asks for the very same image
    // back, not merely one with equal pixels.
    EXPECT_EQ(DarkGroundInversion::inverted(page).cacheKey(), page.cacheKey());
}
