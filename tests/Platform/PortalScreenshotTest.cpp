// The program's side of the Screenshot portal: both ways of asking (awaited while the event loop goes on, and waited
// for where the read is made) make the same request and make the same of each answer, against a portal of the
// test's own on a private session bus; and the file an answer names is read by the rules every capture path shares.
#include "Platform/PlatformCaptureError.h"
#include "Platform/Wayland/PortalScreenshot.h"
#include "Utilities/WaitForTask.h"
#include "support/FakeScreenshotPortal.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include <sys/stat.h>

namespace {

using namespace std::chrono_literals;
using Answer = PortalScreenshotRequest::Answer;

QString fileUriOf(const QString& path)
{
    return QUrl::fromLocalFile(path).toString();
}

Answer pictureAt(const QString& uri)
{
    Answer answer;
    answer.kind = Answer::Kind::answered;
    answer.code = 0;
    answer.uri = uri.toStdString();
    return answer;
}

// The failure `work` ends in, or nothing when it succeeds.
std::optional<PlatformCaptureError> failureOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const PlatformCaptureError& error) {
        return error;
    }
    return std::nullopt;
}

int threadsOfThisProcess()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

class PortalScreenshotTest : public ::testing::Test
{
protected:
    // The program's session bus is the test portal's: set before anything in this process reaches a session bus.
    static void SetUpTestSuite()
    {
        portal = std::make_unique<FakeScreenshotPortal>();
        alreadyConnected = QDBusConnection(QStringLiteral("qt_default_session_bus")).isConnected();
        qputenv("DBUS_SESSION_BUS_ADDRESS", portal->address().toUtf8());
    }
    static void TearDownTestSuite() { portal.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(portal->isRunning());
        ASSERT_FALSE(alreadyConnected) << "run this suite in a process of its own: the session bus was reached before";
        ASSERT_TRUE(folder.isValid());
        portal->release();
    }

    // A PNG file the portal's answer can name, and its bytes.
    QByteArray pictureFile(const QString& name)
    {
        QImage image(40, 30, QImage::Format_ARGB32);
        image.fill(QColor(10, 200, 30));
        const QString path = folder.filePath(name);
        EXPECT_TRUE(image.save(path));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    static inline std::unique_ptr<FakeScreenshotPortal> portal;
    static inline bool alreadyConnected = false;
    QTemporaryDir folder;
};

TEST_F(PortalScreenshotTest, BothWaysOfAskingMakeTheSameOfEachAnswer)
{
    const QByteArray picture = pictureFile(QStringLiteral("shot.png"));
    const struct
    {
        const char* name;
        uint code;
        bool held;  // the desktop never answers
        PlatformCaptureError::Kind kind;
        const char* reason;  // empty: the picture's file
    } cases[] = {
        {"picture", 0, false, {}, ""},
        {"cancelled", 1, false, PlatformCaptureError::Kind::cancelled,
         "the screenshot was cancelled in the desktop's dialog"},
        {"refused", 2, false, PlatformCaptureError::Kind::readFailed, "the desktop refused the screenshot (allow"},
        {"unanswered", 0, true, PlatformCaptureError::Kind::displayUnavailable,
         "the desktop did not answer the request for a screenshot within 0.3 seconds"},
    };
    const struct
    {
        const char* name;
        std::function<QByteArray()> take;
    } ways[] = {
        {"awaited", [] { return waitForTask(PortalScreenshot::takeFileLater(300ms)); }},
        {"waited for", [] { return PortalScreenshot::takeFile(300ms); }},
    };
    for (const auto& way : ways) {
        for (const auto& c : cases) {
            portal->answer(c.code, fileUriOf(folder.filePath(QStringLiteral("shot.png"))));
            if (c.held)
                portal->hold();
            const int before = portal->requests();
            QByteArray file;
            const std::optional<PlatformCaptureError> failure = failureOf([&] { file = way.take(); });
            portal->release();
            EXPECT_EQ(portal->requests() - before, 1) << way.name << ", " << c.name;
            if (*c.reason == '\0') {
                EXPECT_FALSE(failure) << way.name << ", " << c.name << ": " << failure->reason().toStdString();
                EXPECT_EQ(file, picture) << way.name << ", " << c.name;
                EXPECT_FALSE(PortalScreenshot::decoded(file).isNull()) << way.name << ", " << c.name;
            } else {
                ASSERT_TRUE(failure) << way.name << ", " << c.name;
                EXPECT_EQ(failure->kind(), c.kind) << way.name << ", " << c.name;
                EXPECT_TRUE(failure->reason().startsWith(QLatin1String(c.reason)))
                    << way.name << ", " << c.name << ": " << failure->reason().toStdString();
            }
        }
    }
}

// The desktop may be showing the person its question: the awaited request lets the event loop run until it answers,
// on no thread of its own, and the request waited for where the read is made runs none of it.
TEST_F(PortalScreenshotTest, OnlyTheAwaitedRequestLetsTheEventLoopRunMeanwhile)
{
    const QByteArray picture = pictureFile(QStringLiteral("shot.png"));
    portal->answer(0, fileUriOf(folder.filePath(QStringLiteral("shot.png"))));
    // A first request sets up what every later one shares (the session bus's connection).
    EXPECT_EQ(waitForTask(PortalScreenshot::takeFileLater(30s)), picture);
    const int threadsBefore = threadsOfThisProcess();
    int threadsWhileAsked = 0;
    portal->hold();
    // Answered by the loop itself, once the request is there.
    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, [&] {
        if (portal->heldRequests() == 1) {
            threadsWhileAsked = threadsOfThisProcess();
            portal->release();
        }
    });
    answering.start(5);
    EXPECT_EQ(waitForTask(PortalScreenshot::takeFileLater(30s)), picture);
    answering.stop();
    EXPECT_EQ(threadsWhileAsked, threadsBefore);

    portal->hold();
    bool loopRan = false;
    QTimer::singleShot(0, [&loopRan] { loopRan = true; });
    EXPECT_TRUE(failureOf([] { PortalScreenshot::takeFile(300ms); }));
    EXPECT_FALSE(loopRan);
}

TEST_F(PortalScreenshotTest, EachFailedRequestSaysWhyAsItsKind)
{
    const auto failed = [](Answer::Kind kind, const char* errorName, const char* errorMessage) {
        Answer answer;
        answer.kind = kind;
        answer.errorName = errorName;
        answer.errorMessage = errorMessage;
        return answer;
    };
    const auto answered = [](uint code) {
        Answer answer;
        answer.kind = Answer::Kind::answered;
        answer.code = code;
        return answer;
    };
    using Kind = PlatformCaptureError::Kind;
    const struct
    {
        Answer answer;
        Kind kind;
        const char* reason;
    } cases[] = {
        {failed(Answer::Kind::noBus, "", "no address"), Kind::displayUnavailable,
         "the session bus cannot be reached, so the desktop portal cannot be asked (no address)"},
        {failed(Answer::Kind::refused, "org.freedesktop.DBus.Error.ServiceUnknown", "no portal"), Kind::displayUnavailable,
         "the desktop has no screenshot portal (no portal)"},
        {failed(Answer::Kind::refused, "org.freedesktop.DBus.Error.UnknownMethod", "no method"), Kind::displayUnavailable,
         "the desktop has no screenshot portal (no method)"},
        {failed(Answer::Kind::refused, "org.freedesktop.DBus.Error.NoReply", "no reply"), Kind::readFailed,
         "the desktop's screenshot portal failed: no reply"},
        {failed(Answer::Kind::unanswered, "", ""), Kind::displayUnavailable,
         "the desktop did not answer the request for a screenshot within 30 seconds"},
        {answered(1), Kind::cancelled, "the screenshot was cancelled in the desktop's dialog"},
        {answered(2), Kind::readFailed,
         "the desktop refused the screenshot (allow screenshots for Vellumix in the desktop's privacy settings)"},
        {answered(3), Kind::readFailed,
         "the desktop refused the screenshot (allow screenshots for Vellumix in the desktop's privacy settings)"},
    };
    for (const auto& c : cases) {
        const std::optional<PlatformCaptureError> failure =
            failureOf([&] { PortalScreenshot::fileOf(c.answer, PortalScreenshotRequest::answerBound); });
        ASSERT_TRUE(failure) << c.reason;
        EXPECT_EQ(failure->kind(), c.kind) << c.reason;
        EXPECT_EQ(failure->reason().toStdString(), c.reason);
    }
}

TEST_F(PortalScreenshotTest, ReadsTheRegularFileTheUriNames)
{
    QImage shot(40, 30, QImage::Format_ARGB32);
    shot.fill(QColor(10, 200, 30));
    const QString path = folder.filePath("out.png");
    ASSERT_TRUE(shot.save(path));
    const QImage read = PortalScreenshot::decoded(PortalScreenshot::fileOf(pictureAt(fileUriOf(path)), 1s));
    EXPECT_EQ(read.format(), QImage::Format_RGB32);
    EXPECT_EQ(read.size(), QSize(40, 30));
    EXPECT_EQ(read.pixel(5, 5), qRgb(10, 200, 30));
}

// The answer may name a fixed path that any local program can prepare: only a regular file there is read.
TEST_F(PortalScreenshotTest, RefusesWhatIsNotARegularImageFileAtThatPath)
{
    QImage shot(4, 4, QImage::Format_RGB32);
    shot.fill(Qt::red);
    const QString real = folder.filePath("elsewhere.png");
    ASSERT_TRUE(shot.save(real));
    ASSERT_TRUE(QFile::link(real, folder.filePath("link.png")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.filePath("fifo.png")).constData(), 0600), 0);
    QFile text(folder.filePath("text.png"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not an image");
    text.close();

    const struct
    {
        QString uri;
        const char* why;
    } cases[] = {
        {fileUriOf(folder.filePath("link.png")), "cannot be read"},  // a link, however good its target
        {fileUriOf(folder.filePath("fifo.png")), "not a regular file"},  // and no hang on the open
        {fileUriOf(folder.path()), "not a regular file"},
        {fileUriOf(folder.filePath("missing.png")), "cannot be read"},
        {fileUriOf(folder.filePath("text.png")), "holds no image"},
        {QStringLiteral("https://example.org/out.png"), "no local file"},
        {QStringLiteral("file://otherhost/tmp/out.png"), "no local file"},
        // A good file behind a URI that is not plainly that file's: read as the plain capture module reads it.
        {fileUriOf(real) + QStringLiteral("?query"), "no local file"},
        {fileUriOf(real) + QStringLiteral("#fragment"), "no local file"},
        {QStringLiteral("file:") + real, "no local file"},
        {fileUriOf(real) + QStringLiteral("%00.txt"), "no local file"},  // a NUL would cut the path back to the file
        {fileUriOf(real).replace(QStringLiteral("elsewhere"), QStringLiteral("%FF")), "no local file"},
        {QString(), "no local file"},
    };
    for (const auto& c : cases) {
        const std::optional<PlatformCaptureError> failure =
            failureOf([&] { PortalScreenshot::decoded(PortalScreenshot::fileOf(pictureAt(c.uri), 1s)); });
        ASSERT_TRUE(failure) << c.uri.toStdString();
        EXPECT_EQ(failure->kind(), PlatformCaptureError::Kind::readFailed) << c.uri.toStdString();
        EXPECT_TRUE(failure->reason().contains(QLatin1String(c.why))) << c.uri.toStdString() << ": " << failure->reason().toStdString();
    }
}

}  // namespace
