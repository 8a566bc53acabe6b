#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// The area overlay of the running application as a person meets it, timed from outside: each round starts a
// program (a `vellumix` build) with a home of its own, lets it sit idle a few seconds (long enough to prepare
// its overlay), then presses Shift+Print through XTEST and reads one screen pixel over and over until the
// overlay's dimmed picture shows there: the first showing after the start ("first"), then, after Escape, two
// more ("later"). Several programs given are run in turn, round by round, so that the machine's load drifts
// over all alike. With VX_BENCH_WINDOWS_UP=1 each round first puts up what a person often has open when pressing
// the key: two Quick Access thumbnails (Print twice) and the Settings window (a `vellumix://open-settings` link),
// all of which leave the screen before the overlay shows. Run inside a private X session with a desktop-like root
// picture (bench/scripts/area-overlay-bench.sh, which can also run it beside a CPU load).
//
//   AppAreaOverlayBench <rounds> <seconds idle> <vellumix> [<another vellumix> ...]

namespace {

struct Display
{
    xcb_connection_t* connection = nullptr;
    xcb_screen_t* screen = nullptr;
    xcb_key_symbols_t* symbols = nullptr;
};

xcb_keycode_t keycode(const Display& display, xcb_keysym_t symbol)
{
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(display.symbols, symbol);
    const xcb_keycode_t code = codes ? codes[0] : 0;
    std::free(codes);
    return code;
}

void press(const Display& display, std::initializer_list<xcb_keysym_t> chord)
{
    std::vector<xcb_keycode_t> codes;
    for (xcb_keysym_t symbol : chord)
        codes.push_back(keycode(display, symbol));
    for (xcb_keycode_t code : codes)
        xcb_test_fake_input(display.connection, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    for (auto code = codes.rbegin(); code != codes.rend(); ++code)
        xcb_test_fake_input(display.connection, XCB_KEY_RELEASE, *code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(display.connection);
}

// The root window's pixel, as the server composes it.
quint32 pixel(const Display& display, int x, int y)
{
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        display.connection,
        xcb_get_image(display.connection, XCB_IMAGE_FORMAT_Z_PIXMAP, display.screen->root, qint16(x), qint16(y), 1, 1,
                      ~0u),
        nullptr);
    quint32 value = 0;
    if (reply && xcb_get_image_data_length(reply) >= 4)
        std::memcpy(&value, xcb_get_image_data(reply), 4);
    std::free(reply);
    return value & 0xFFFFFF;
}

// Points spread over the screen, away from where the overlay draws its hint and toolbar.
std::vector<std::pair<int, int>> probes(const Display& display)
{
    const int w = display.screen->width_in_pixels;
    const int h = display.screen->height_in_pixels;
    return {{w / 8, h / 8}, {w * 7 / 8, h / 8}, {w / 8, h * 7 / 8}};
}

std::vector<quint32> pixels(const Display& display)
{
    std::vector<quint32> values;
    for (const auto& [x, y] : probes(display))
        values.push_back(pixel(display, x, y));
    return values;
}

// Milliseconds until every probe differs from `desktop` (the overlay dims the whole screen), or nothing.
std::optional<double> waitForChange(const Display& display, const std::vector<quint32>& desktop, const QElapsedTimer& clock,
                                    bool changed = true)
{
    while (clock.elapsed() < 5000) {
        const std::vector<quint32> now = pixels(display);
        bool all = true;
        for (size_t i = 0; i < now.size(); ++i)
            all = all && ((now[i] != desktop[i]) == changed);
        if (all)
            return clock.nsecsElapsed() / 1e6;
        QThread::usleep(250);
    }
    return std::nullopt;
}

// One showing: Shift+Print to the dimmed screen, then Escape back to the desktop.
std::optional<double> showing(const Display& display)
{
    const std::vector<quint32> desktop = pixels(display);
    QElapsedTimer clock;
    clock.start();
    press(display, {XK_Shift_L, XK_Print});
    const std::optional<double> shown = waitForChange(display, desktop, clock);
    QThread::msleep(300);
    press(display, {XK_Escape});
    QElapsedTimer back;
    back.start();
    waitForChange(display, desktop, back, false);
    QThread::msleep(700);
    return shown;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Figures
{
    std::vector<double> first;
    std::vector<double> later;
    int failed = 0;
};

// Two thumbnails and the Settings window, each given time to settle.
void putUpWindows(const Display& display, const QString& program, const QProcessEnvironment& environment)
{
    for (int thumbnail = 0; thumbnail < 2; ++thumbnail) {
        press(display, {XK_Print});
        QThread::msleep(2000);
    }
    QProcess link;
    link.setProcessEnvironment(environment);
    link.start(program, {QStringLiteral("vellumix://open-settings")});
    link.waitForFinished(15000);
    QThread::msleep(2000);
}

void runRound(const Display& display, const QString& program, int idleSeconds, Figures& figures)
{
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        const QString folder = home.filePath(QString::fromLatin1(variable));
        QDir().mkpath(folder);
        environment.insert(QString::fromLatin1(variable), folder);
    }
    // The first-run guide stays away; every other setting is the default (Shift+Print captures an area).
    const QString settings = home.filePath(QStringLiteral("XDG_CONFIG_HOME/app.vellumix.Vellumix"));
    QDir().mkpath(settings);
    QFile file(settings + QStringLiteral("/defaults.json"));
    if (file.open(QIODevice::WriteOnly))
        file.write("{\"onboardingCompletedV1\": true}\n");
    file.close();

    QProcess app;
    app.setProcessEnvironment(environment);
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app.setStandardOutputFile(QProcess::nullDevice());
    app.start(program, {});
    if (!app.waitForStarted(10000)) {
        ++figures.failed;
        return;
    }
    QThread::sleep(unsigned(idleSeconds));
    if (qEnvironmentVariableIntValue("VX_BENCH_WINDOWS_UP") == 1)
        putUpWindows(display, program, environment);
    for (int turn = 0; turn < 3; ++turn) {
        const std::optional<double> shown = showing(display);
        if (!shown)
            ++figures.failed;
        else
            (turn == 0 ? figures.first : figures.later).push_back(*shown);
    }
    app.terminate();
    if (!app.waitForFinished(15000)) {
        app.kill();
        app.waitForFinished(5000);
    }
}

QString list(const std::vector<double>& values)
{
    QString text;
    for (double value : values)
        text += QString::number(value, 'f', 0) + QLatin1Char(' ');
    return text.trimmed();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: AppAreaOverlayBench <rounds> <seconds idle> <vellumix> [<vellumix> ...]\n");
        return 2;
    }
    const int rounds = arguments[0].toInt();
    const int idleSeconds = arguments[1].toInt();
    const QStringList programs = arguments.mid(2);

    Display display;
    int screenNumber = 0;
    display.connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(display.connection)) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(display.connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    display.screen = screens.data;
    display.symbols = xcb_key_symbols_alloc(display.connection);
    // The pointer rests in the middle of the screen, where the overlay starts.
    xcb_warp_pointer(display.connection, XCB_NONE, display.screen->root, 0, 0, 0, 0,
                     qint16(display.screen->width_in_pixels / 2), qint16(display.screen->height_in_pixels / 2));
    xcb_flush(display.connection);

    std::map<QString, Figures> figures;
    for (int round = 0; round < rounds; ++round) {
        for (int i = 0; i < programs.size(); ++i) {
            // The order turns each round, so that no program always follows the same neighbour.
            const QString& program = programs[(i + round) % programs.size()];
            runRound(display, program, idleSeconds, figures[program]);
        }
    }

    std::printf("%d rounds in turn, %d s idle after each start%s; ms from Shift+Print to the dimmed overlay on screen\n",
                rounds, idleSeconds,
                qEnvironmentVariableIntValue("VX_BENCH_WINDOWS_UP") == 1 ? ", two thumbnails and Settings up" : "");
    for (const QString& program : programs) {
        const Figures& f = figures[program];
        std::printf("%s\n  first showing   median %6.0f   (%s)\n  later showings  median %6.0f   (%s)%s\n",
                    qPrintable(program), median(f.first), qPrintable(list(f.first)), median(f.later),
                    qPrintable(list(f.later)), f.failed ? qPrintable(QStringLiteral("\n  %1 showings not seen").arg(f.failed)) : "");
    }
    xcb_key_symbols_free(display.symbols);
    xcb_disconnect(display.connection);
    return 0;
}
