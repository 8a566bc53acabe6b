// Grab plus PNG encode of a 1920x1080 desktop-like screen: our fast settings against libpng's defaults.
// Run inside an X session (bench/run-png-bench.sh) so the grab is a real MIT-SHM grab of the root window;
// without a display only the encoding is measured.
#include "Platform/Imaging/PngEncoder.h"
#include "Platform/X11/XcbConnection.h"
#include "Platform/X11/XcbImageGrabber.h"

#include <QFont>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <xcb/xcb.h>

#include <memory>

namespace {

// The drawing, the window, the strip upload and the grabbed rectangle all use this size. The
// height has to stay a multiple of 60, because the fixture sends the image in strips of 60 rows:
// 1080 makes exactly 18.
constexpr int screenWidth = 1920;
constexpr int screenHeight = 1080;

// Flat panels, a sidebar list, paragraphs of text, a code-like block and one photo-like area.
QImage desktopLikeImage()
{
    QImage image(screenWidth, screenHeight, QImage::Format_RGB32);
    image.fill(QColor(236, 239, 244));
    QPainter painter(&image);
    painter.fillRect(0, 0, screenWidth, 32, QColor(46, 52, 64));           // top panel
    painter.fillRect(0, 32, 280, screenHeight - 32, QColor(250, 250, 252));  // sidebar
    painter.fillRect(300, 60, 1580, 980, Qt::white);                     // window
    painter.fillRect(300, 60, 1580, 36, QColor(216, 222, 233));          // title bar
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    painter.setFont(font);
    painter.setPen(QColor(30, 30, 30));
    // The fixed seed gives the same words in every run, so PNG sizes can be compared between runs
    // that have the same fonts.
    QRandomGenerator words(7);
    const QStringList vocabulary {"screen", "capture", "window", "the", "of", "pixels", "annotation", "export",
        "display", "region", "image", "and", "with", "stream", "frame", "settings", "history", "a", "to", "file"};
    // Sidebar baselines run from 60 to 60 + 49 * 19 = 991. Paragraphs stop after 24 lines, at 130
    // + 23 * 20 = 590, just above the code block that starts at 620. Text is still drawn from the
    // generator for later lines, so skipping that would change the sidebar words.
    for (int line = 0; line < 50; ++line) {
        painter.drawText(16, 60 + line * 19, vocabulary[int(words.bounded(vocabulary.size()))] + QStringLiteral(" item ") + QString::number(line));
        QString text;
        while (text.size() < 90)
            text += vocabulary[int(words.bounded(vocabulary.size()))] + QLatin1Char(' ');
        if (line < 24)
            painter.drawText(330, 130 + line * 20, text);
    }
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setPixelSize(13);
    painter.setFont(mono);
    painter.fillRect(330, 620, 760, 400, QColor(40, 44, 52));
    painter.setPen(QColor(171, 178, 191));
    for (int line = 0; line < 24; ++line)
        painter.drawText(340, 640 + line * 16, QStringLiteral("    auto value%1 = compute(frame, %2); // step").arg(line).arg(line * 37));
    // Photo-like area: smooth gradients with sensor-like noise.
    QImage photo(700, 460, QImage::Format_RGB32);
    QRandomGenerator noise(11);
    for (int y = 0; y < photo.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            // The noise runs from -4 to 4, and one value shifts all three channels, so it changes
            // brightness rather than hue.
            const int n = int(noise.bounded(9)) - 4;
            // Red is the channel that needs the clamp: at x = 699, y = 273 it reaches 90 + 139 +
            // 39 + 4 = 272 with the strongest noise.
            const int r = std::clamp(90 + x / 5 + (y / 7) % 40 + n, 0, 255);
            const int g = std::clamp(140 + y / 6 - x / 12 + n, 0, 255);
            const int b = std::clamp(200 - y / 3 + (x * y) % 17 + n, 0, 255);
            row[x] = qRgb(r, g, b);
        }
    }
    painter.drawImage(1140, 130, photo);
    // Ends painting before the image is handed back, so no painter is still open on it.
    painter.end();
    return image;
}

// Shows the image in a full-screen override-redirect window, so the root window holds it.
struct ScreenFixture {
    // Declared before the grabber, which is built from it, so that the grabber is destroyed first.
    std::unique_ptr<XcbConnection> connection;
    std::unique_ptr<XcbImageGrabber> grabber;
    QImage offscreen;

    ScreenFixture()
    {
        const QImage image = desktopLikeImage();
        connection = XcbConnection::open();
        // A screen smaller than the image could not show all of it, so it is treated like a
        // missing display: the grabber stays null and grab() returns the drawn image.
        if (!connection || connection->screen()->width_in_pixels < screenWidth
            || connection->screen()->height_in_pixels < screenHeight) {
            offscreen = image;
            return;
        }
        xcb_connection_t* c = connection->get();
        const xcb_window_t window = xcb_generate_id(c);
        // Override-redirect keeps a window manager from moving, resizing or decorating the window,
        // so it covers the grabbed rectangle exactly.
        const uint32_t values[] = {1};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, connection->root(), 0, 0, screenWidth, screenHeight, 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, connection->screen()->root_visual, XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(c, window);
        const xcb_gcontext_t gc = xcb_generate_id(c);
        xcb_create_gc(c, gc, window, 0, nullptr);
        // An RGB32 row is 1920 * 4 = 7680 bytes with no padding, so 60 rows lie one after another
        // from constScanLine(y). A strip is 460,800 bytes, more than a core X request can hold, so
        // the upload relies on the server's BIG-REQUESTS extension.
        for (int y = 0; y < screenHeight; y += 60)
            xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc, screenWidth, 60, 0, int16_t(y), 0,
                connection->screen()->root_depth, uint32_t(screenWidth * 60 * 4), image.constScanLine(y));
        // Waiting for any reply makes the server handle the queued requests first; without this
        // round trip the first grab could come before the strips are drawn.
        free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        grabber = std::make_unique<XcbImageGrabber>(*connection);
    }

    // The fallback returns an implicitly shared QImage, which costs almost nothing next to a grab.
    QImage grab() const { return grabber ? grabber->grab(QRect(0, 0, screenWidth, screenHeight)) : offscreen; }
};

ScreenFixture& fixture()
{
    // Built on the first call and shared by all benchmarks. Drawing its text needs the
    // QGuiApplication, so nothing may call this before main has created one.
    static ScreenFixture instance;
    return instance;
}

void grabAndEncode(benchmark::State& state, const PngEncoder::Settings& settings)
{
    qint64 bytes = 0;
    for (auto _ : state) {
        const QImage image = fixture().grab();
        const auto png = PngEncoder::encode(image, settings);
        // Holds the size from the latest iteration; an encode that gives no result reports 0.
        bytes = png ? png->size() : 0;
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["png_bytes"] = double(bytes);
    // Tells the two modes apart in the results: at 0 the times contain no screen grab.
    state.counters["x11_grab"] = fixture().grabber ? 1 : 0;
}

void BM_GrabOnly(benchmark::State& state)
{
    // Serves as the baseline: subtracting it from the other two benchmarks leaves roughly the
    // encoding time.
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture().grab());
}

void BM_GrabAndEncodeFast(benchmark::State& state) { grabAndEncode(state, PngEncoder::Settings::fast()); }
void BM_GrabAndEncodeLibpngDefaults(benchmark::State& state)
{
    grabAndEncode(state, PngEncoder::Settings::libraryDefaults());
}

}  // namespace

BENCHMARK(BM_GrabOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrabAndEncodeFast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrabAndEncodeLibpngDefaults)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Must be set before the application is constructed, which is when Qt picks its platform
    // plugin. Qt itself then needs no display, while the fixture opens its own X connection.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
