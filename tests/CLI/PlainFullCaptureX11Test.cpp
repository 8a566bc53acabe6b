// `capture-full --out <png>` and nothing more, which the launcher answers from its small capture module without
// Qt: the same file and answer as the full command line, the same rules for the file it replaces, and the monitor
// under the pointer. Every request here is also run through the full command line (a sandbox sends it there) and
// the two must agree.

#include "support/ImageDifference.h"
#include "support/ProcessRunner.h"
#include "support/SplitMonitors.h"
#include "support/X11PatternWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Covers the X screen with a known picture, captures it through a child process and compares the
// resulting file with that picture or with the file another route wrote. m_environment leads to
// the small module, while fullCommandLine() copies it and adds a sandbox root. The window must be
// on the screen before a capture starts, so SetUp and the tests that show further windows wait for
// it. Pictures are compared by pixels, where an empty string means no difference, and by bytes
// where the routes must write identical files. The two-monitor fixture divides the same screen
// after the base SetUp has covered it.
const QRect screenRect(0, 0, 1920, 1080);

// Each test gets its own folder, environment and pattern window. Members are destroyed in reverse
// order, so the window goes before the folder.
class PlainFullCaptureX11Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_environment = QProcessEnvironment::systemEnvironment();
        // An empty configuration folder inside m_dir keeps the user's own settings from changing a
        // capture.
        m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        m_environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        // The sandbox variable would send each request to the full command line, WAYLAND_DISPLAY
        // would offer a Wayland session, and LD_DEBUG would mix loader lines into the standard
        // error that the tests expect to be empty or JSON.
        for (const char* name : {"VELLUMIX_SANDBOX_ROOT", "WAYLAND_DISPLAY", "LD_DEBUG"})
            m_environment.remove(QString::fromLatin1(name));
        X11PatternWindow::Options options;
        options.geometry = screenRect;
        // Override-redirect keeps a window manager from moving or framing the window, so pattern
        // pixel (x, y) lies at screen pixel (x, y).
        options.overrideRedirect = true;
        m_screen = std::make_unique<X11PatternWindow>(options);
        ASSERT_TRUE(m_screen->waitUntilShown());
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // The full command line, by way of a sandbox around the whole test folder.
    QProcessEnvironment fullCommandLine() const
    {
        QProcessEnvironment environment = m_environment;
        environment.insert(QStringLiteral("VELLUMIX_SANDBOX_ROOT"), m_dir.path());
        return environment;
    }

    // `out` holds the flags that follow capture-full, not just a path. The child works in m_dir,
    // so a relative output name lands there. The crash check is an EXPECT because a fatal
    // assertion cannot be used in a function that returns a value.
    ProcessResult capture(const QStringList& out, const QProcessEnvironment& environment) const
    {
        ProcessResult result = ProcessRunner::runVellumix(QStringList{QStringLiteral("capture-full")} + out, environment,
                                                          {}, m_dir.path());
        EXPECT_FALSE(result.crashed);
        return result;
    }

    static QByteArray readAll(const QString& name)
    {
        QFile file(name);
        // A file that cannot be opened reads as empty, so two missing files would compare equal; a
        // byte comparison needs one side known to have content.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static QString errorOf(const ProcessResult& result)
    {
        return QJsonDocument::fromJson(result.standardError).object().value(QStringLiteral("error")).toString();
    }

    // Files the writers leave on their way to a name (".<name>.vellumix-<pid>-<random>").
    QStringList traces() const
    {
        // The names start with a dot, so without the Hidden filter the list would be empty
        // whatever was left behind.
        return QDir(m_dir.path()).entryList({QStringLiteral(".*.vellumix-*")}, QDir::Files | QDir::Hidden | QDir::System);
    }

    QTemporaryDir m_dir;
    QProcessEnvironment m_environment;
    std::unique_ptr<X11PatternWindow> m_screen;
};

TEST_F(PlainFullCaptureX11Test, LoadsNoQtAndAnswersAsTheFullCommandLine)
{
    QProcessEnvironment traced = m_environment;
    // Makes the dynamic loader list the libraries it loads on standard error. It is set on a copy,
    // since the requests below expect that stream to be empty.
    traced.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    const ProcessResult loaded = capture({"--out", path("traced.png")}, traced);
    ASSERT_EQ(loaded.exitCode, 0);
    // This has to hold first: with no list at all, the checks below for absent libraries would
    // pass without proving anything.
    EXPECT_TRUE(loaded.err().contains(QStringLiteral("libvx_snapshot.so"))) << "LD_DEBUG gave no list";
    // Neither Qt nor the Wayland half's libraries: libdbus alone brings libsystemd, libgcrypt and their compressors.
    for (const char* library : {"libQt6Core", "libvx_commands", "libvx_platform", "libvx_snapshot_wayland", "libdbus-1",
                                "libsystemd", "libgcrypt", "libwayland-client"})
        EXPECT_FALSE(loaded.err().contains(QLatin1String(library))) << "the plain capture loads " << library;
    EXPECT_EQ(ImageDifference::firstColourDifference(QImage(path("traced.png")), m_screen->pattern()), QString());

    // Names the answer must escape, a name without an extension (a PNG), and both forms of the flag.
    struct Request
    {
        QStringList flags;
        // The absolute path where the file must appear, which differs from the flag for a relative
        // name: relative.png is looked for in m_dir.
        QString written;
    };
    const std::vector<Request> requests{
        {{"--out", path("plain.png")}, path("plain.png")},
        {{"--out=" + path("joined.png")}, path("joined.png")},
        {{"--out", "relative.png"}, path("relative.png")},
        {{"--out", path("quote\"d.png")}, path("quote\"d.png")},
        {{"--out", path("back\\slash.png")}, path("back\\slash.png")},
        {{"--out", path("名前 with space.png")}, path("名前 with space.png")},
        {{"--out", path("no-extension")}, path("no-extension")},
    };
    for (const Request& request : requests) {
        SCOPED_TRACE(request.flags.join(' ').toStdString());
        const ProcessResult plain = capture(request.flags, m_environment);
        ASSERT_EQ(plain.exitCode, 0) << plain.err().toStdString();
        EXPECT_TRUE(plain.standardError.isEmpty()) << plain.err().toStdString();
        // Naming the format matters for the name without an extension: the file has to decode as a
        // PNG. The image is held in memory, so the full command line may overwrite the same file
        // below.
        const QImage plainImage(request.written, "PNG");
        EXPECT_EQ(ImageDifference::firstColourDifference(plainImage, m_screen->pattern()), QString());

        const ProcessResult full = capture(request.flags, fullCommandLine());
        ASSERT_EQ(full.exitCode, 0) << full.err().toStdString();
        // Both runs use the same flags because the answers are compared as whole texts, including
        // how the file name is escaped.
        EXPECT_EQ(plain.out(), full.out());
        EXPECT_EQ(ImageDifference::firstColourDifference(QImage(request.written, "PNG"), plainImage), QString());
    }
    EXPECT_EQ(traces(), QStringList());
}

// Contents on which each row filter wins somewhere (flat areas, vertical and horizontal gradients, noise, sharp
// edges), read back pixel for pixel.
TEST_F(PlainFullCaptureX11Test, EveryKindOfContentComesBackExactly)
{
    // Calls `colour` once for each pixel of a screen-sized picture. The colour functions depend on
    // the position alone, so each run shows the same content.
    const auto painted = [](const std::function<QRgb(int, int)>& colour) {
        QImage image(screenRect.size(), QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = colour(x, y);
        }
        return image;
    };
    struct Content
    {
        const char* what;
        QImage image;
    };
    // The divisors keep the channels within 0 to 255 on this screen: y / 5 ends at 1079 / 5 = 215
    // and x / 8 at 1919 / 8 = 239, so the subtractions never go below zero.
    const std::vector<Content> contents{
        {"a vertical gradient", painted([](int, int y) { return qRgb(y / 5, 255 - y / 5, (y * 3) & 0xff); })},
        {"a horizontal gradient", painted([](int x, int) { return qRgb(x / 8, x & 0xff, 255 - x / 8); })},
        {"noise", painted([](int x, int y) {
             // Unsigned arithmetic wraps, so the noise is repeatable. At x = 1, y = 0, h is
             // 0x9e3779b1, whose low three bytes give red 0xb1, green 0x79 and blue 0x37.
             const quint32 h = quint32(x) * 2654435761u ^ quint32(y) * 40503u;
             return qRgb(h & 0xff, (h >> 8) & 0xff, (h >> 16) & 0xff);
         })},
        {"flat panels with sharp edges", painted([](int x, int y) {
             // Light panels are 97 by 31 pixels; elsewhere black lines three pixels wide start at
             // every 200th column. On row 0, x = 0 is light, x = 200 is black (200 / 97 = 2, 200 %
             // 200 = 0) and x = 203 is the blue ground.
             return (x / 97 + y / 31) % 3 == 0 ? qRgb(250, 250, 250) : (x % 200 < 3 ? qRgb(0, 0, 0) : qRgb(30, 60, 90));
         })},
    };
    for (const Content& content : contents) {
        SCOPED_TRACE(content.what);
        X11PatternWindow::Options options;
        options.geometry = screenRect;
        options.overrideRedirect = true;
        // Lies over the fixture's window for one round only, so the capture is compared with
        // content.image and not with the fixture's pattern.
        X11PatternWindow shown(options, content.image);
        ASSERT_TRUE(shown.waitUntilShown());
        const ProcessResult plain = capture({"--out", path("content.png")}, m_environment);
        ASSERT_EQ(plain.exitCode, 0) << plain.err().toStdString();
        EXPECT_EQ(ImageDifference::firstColourDifference(QImage(path("content.png")), content.image), QString());
    }
}

// The plain capture and the full command line's (asked for a display, or sandboxed) write one file, byte for byte,
// on contents where each row filter wins somewhere.
TEST_F(PlainFullCaptureX11Test, EveryPathWritesTheSameBytes)
{
    QImage gradients(screenRect.size(), QImage::Format_RGB32);
    for (int y = 0; y < gradients.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(gradients.scanLine(y));
        // In the left half a row has one colour and changes only downwards; in the right half x ^
        // y makes green vary in both directions.
        for (int x = 0; x < gradients.width(); ++x)
            line[x] = x < 960 ? qRgb(y / 5, 255 - y / 5, (y * 3) & 0xff) : qRgb(x / 8, (x ^ y) & 0xff, 255 - x / 8);
    }
    struct Content
    {
        const char* what;
        std::optional<QImage> image;  // nothing: the test pattern
    };
    const std::vector<Content> contents{{"the test pattern", std::nullopt}, {"gradients and noise", gradients}};
    for (const Content& content : contents) {
        SCOPED_TRACE(content.what);
        // Declared outside the branch so that the window stays up for all captures of this round.
        // It stays null for the test pattern, which the fixture's window already shows.
        std::unique_ptr<X11PatternWindow> shown;
        if (content.image) {
            X11PatternWindow::Options options;
            options.geometry = screenRect;
            options.overrideRedirect = true;
            shown = std::make_unique<X11PatternWindow>(options, *content.image);
            ASSERT_TRUE(shown->waitUntilShown());
        }
        const ProcessResult plain = capture({"--out", path("plain.png")}, m_environment);
        ASSERT_EQ(plain.exitCode, 0) << plain.err().toStdString();
        const QByteArray plainBytes = readAll(path("plain.png"));
        // Without this, files that could not be read would count as identical below.
        ASSERT_FALSE(plainBytes.isEmpty());

        struct Path
        {
            const char* what;
            // The output path must come last, as the loop reads the result back from flags.last().
            QStringList flags;
            QProcessEnvironment environment;
        };
        const std::vector<Path> paths{
            {"a display asked for", {"--display", "0", "--out", path("display.png")}, m_environment},
            {"a sandbox", {"--out", path("sandboxed.png")}, fullCommandLine()},
        };
        for (const Path& other : paths) {
            SCOPED_TRACE(other.what);
            const ProcessResult full = capture(other.flags, other.environment);
            ASSERT_EQ(full.exitCode, 0) << full.err().toStdString();
            const QByteArray fullBytes = readAll(other.flags.last());
            // The sizes are compared separately so that a mismatch prints two numbers; the
            // contents go through a plain bool, which keeps whole pictures out of the test log.
            EXPECT_EQ(fullBytes.size(), plainBytes.size());
            EXPECT_TRUE(fullBytes == plainBytes) << "the files differ";
        }
    }
}

TEST_F(PlainFullCaptureX11Test, ReplacesTheTargetAsTheFullCommandLineDoes)
{
    // The file closes when the lambda returns, so its bytes are on disk before the command starts.
    // Empty `bytes` still create the file. A failed ASSERT leaves only the lambda, not the test.
    const auto writeFile = [](const QString& name, const QByteArray& bytes) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // One round: `prepare` sets up the target, the capture runs, and `check` inspects what is
    // there afterwards. `check` may be empty, and `error` must match the reported message in full.
    struct Case
    {
        const char* what;
        QString out;
        std::function<void(const QString&)> prepare;
        QString error;  // empty: the capture succeeds
        std::function<void(const QString&)> check;
        bool fileSizeLimited = false;
    };
    const std::vector<Case> cases{
        {"a file kept read-only for others", path("kept.png"),
         [&](const QString& target) {
             writeFile(target, "old");
             // chmod sets the mode exactly, whereas the mode of a newly created file depends on
             // the umask.
             ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
         },
         {}, [](const QString& target) {
             struct stat status {};
             ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &status), 0);
             // The mask drops the file type and keeps the permission and set-id bits, so the new
             // file must carry over 0640 from the old one.
             EXPECT_EQ(status.st_mode & 07777, 0640u);
         }},
        {"a link, replaced and never written through", path("link.png"),
         [&](const QString& target) {
             writeFile(path("precious.txt"), "keep me");
             ASSERT_EQ(::symlink(QFile::encodeName(path("precious.txt")).constData(), QFile::encodeName(target).constData()), 0);
         },
         {}, [&](const QString& target) {
             EXPECT_FALSE(QFileInfo(target).isSymLink());
             QFile precious(path("precious.txt"));
             ASSERT_TRUE(precious.open(QIODevice::ReadOnly));
             EXPECT_EQ(precious.readAll(), "keep me");
         }},
        {"folders still to make", path("made/on/the way.png"), [](const QString&) {}, {}, {}},
        {"a JPEG by its name", path("photo.JPG"), [](const QString&) {}, {}, [](const QString& target) {
             QFile file(target);
             ASSERT_TRUE(file.open(QIODevice::ReadOnly));
             // A JPEG file begins with these three bytes; the upper-case extension must select the
             // format just as a lower-case one would.
             EXPECT_TRUE(file.read(3) == QByteArray("\xff\xd8\xff", 3)) << "not a JPEG";
         }},
        {"a folder", path("folder.png"),
         [](const QString& target) { ASSERT_TRUE(QDir().mkpath(target)); },
         QStringLiteral("--out \"%1\" names a folder, not a file").arg(path("folder.png")),
         [](const QString& target) { EXPECT_TRUE(QFileInfo(target).isDir()); }},
        {"a FIFO", path("pipe.png"),
         [](const QString& target) { ASSERT_EQ(::mkfifo(QFile::encodeName(target).constData(), 0600), 0); },
         QStringLiteral("--out \"%1\" exists and is not a regular file").arg(path("pipe.png")),
         [](const QString& target) {
             struct stat status {};
             // lstat looks at the name itself, so a link put in place of the FIFO would not pass
             // for it.
             ASSERT_EQ(::lstat(QFile::encodeName(target).constData(), &status), 0);
             EXPECT_TRUE(S_ISFIFO(status.st_mode));
         }},
        {"a full disk, the user's empty file kept", path("empty.png"), [&](const QString& target) { writeFile(target, {}); },
         QStringLiteral("capture failed: Failed to write image"),
         [](const QString& target) { EXPECT_EQ(QFileInfo(target).size(), 0); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare(c.out);
        ProcessResult result;
        if (c.fileSizeLimited) {
            // No byte may be written (a file size limit of 0, its signal ignored).
            const QString script = QStringLiteral("trap '' XFSZ; ulimit -f 0; exec \"$0\" capture-full --out \"$1\"");
            // The output path travels as $1 instead of being pasted into the script, so it needs
            // no shell quoting. exec keeps the limit and the ignored signal, and the failing write
            // is reported as an error.
            result = ProcessRunner::run(QStringLiteral("bash"), {"-c", script, ProcessRunner::vellumixPath(), c.out},
                                        m_environment, {}, m_dir.path());
        } else {
            result = capture({"--out", c.out}, m_environment);
        }
        if (c.error.isEmpty()) {
            EXPECT_EQ(result.exitCode, 0) << result.err().toStdString();
            const QImage written(c.out);
            // JPEG is lossy, so only the size can be compared exactly.
            if (c.out.endsWith(QLatin1String(".JPG")))
                EXPECT_EQ(written.size(), screenRect.size());
            else
                EXPECT_EQ(ImageDifference::firstColourDifference(written, m_screen->pattern()), QString());
        } else {
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_EQ(errorOf(result), c.error) << result.err().toStdString();
            EXPECT_TRUE(result.standardOutput.isEmpty()) << result.out().toStdString();
        }
        if (c.check)
            c.check(c.out);
        // Checked after successes and failures alike: neither may leave a temporary file beside
        // the target.
        EXPECT_EQ(traces(), QStringList());
    }
}

// Two monitors side by side inside the one X screen, named L and R (RandR 1.5 monitors).
class PlainFullCaptureTwoMonitorsX11Test : public PlainFullCaptureX11Test
{
protected:
    void SetUp() override
    {
        // The pattern window is made while the screen is still whole, so it spans both halves.
        // Should this step fail, the test body is skipped, but TearDown still runs.
        PlainFullCaptureX11Test::SetUp();
        SplitMonitors::split();
    }
    // The monitor layout belongs to the X server and outlives the test, so it has to be put back
    // for whatever runs next.
    void TearDown() override { SplitMonitors::join(); }
};

TEST_F(PlainFullCaptureTwoMonitorsX11Test, TakesTheMonitorUnderThePointer)
{
    const QRect left(0, 0, 960, 1080);
    const QRect right(960, 0, 960, 1080);
    struct Case
    {
        QPoint pointer;
        QRect monitor;
    };
    // The points include both sides of the border: column 959 is the last of the left monitor and
    // 960 the first of the right. The expected monitor changes from case to case, so a fixed
    // choice would fail.
    const std::vector<Case> cases{
        {{1500, 500}, right}, {{100, 900}, left}, {{960, 0}, right}, {{959, 1079}, left}, {{1919, 1079}, right},
    };
    for (const Case& c : cases) {
        const std::string where = std::to_string(c.pointer.x()) + "," + std::to_string(c.pointer.y());
        // --sync returns once the server has moved the pointer.
        const ProcessResult moved = ProcessRunner::run(QStringLiteral("xdotool"),
            {"mousemove", "--sync", QString::number(c.pointer.x()), QString::number(c.pointer.y())});
        ASSERT_EQ(moved.exitCode, 0) << moved.err().toStdString();
        const ProcessResult plain = capture({"--out", path("plain.png")}, m_environment);
        ASSERT_EQ(plain.exitCode, 0) << where << ": " << plain.err().toStdString();
        // The file must hold the one monitor only: for the right one it is 960 by 1080, and its
        // pixel (0, 0) is the pattern's (960, 0).
        EXPECT_EQ(ImageDifference::firstColourDifference(QImage(path("plain.png")), m_screen->pattern().copy(c.monitor)),
                  QString()) << where;
        // Written under a second name so that both files are there to compare.
        const ProcessResult full = capture({"--out", path("full.png")}, fullCommandLine());
        ASSERT_EQ(full.exitCode, 0) << where << ": " << full.err().toStdString();
        EXPECT_EQ(ImageDifference::firstColourDifference(QImage(path("full.png")), QImage(path("plain.png"))), QString())
            << where << ": the full command line took another monitor";
        // The same monitor asked for by its place in the screen list (L first: it holds the primary output).
        const QString index = c.monitor == left ? QStringLiteral("0") : QStringLiteral("1");
        const ProcessResult asked = capture({"--display", index, "--out", path("asked.png")}, m_environment);
        ASSERT_EQ(asked.exitCode, 0) << where << ": " << asked.err().toStdString();
        EXPECT_TRUE(readAll(path("asked.png")) == readAll(path("plain.png"))) << where << ": the files differ";
    }
}

}  // namespace
