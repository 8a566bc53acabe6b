// X servers unlike the usual 24-bit one: other pixel depths, and a server that stops answering. Each test
// starts its own Xvfb beside the session's.

#include "support/ProcessRunner.h"

#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// An Xvfb of its own, ended (and continued first, if stopped) when the test is done.
class PrivateServer
{
public:
    explicit PrivateServer(int depth)
    {
        m_process.setProgram(QStringLiteral("bash"));
        // Xvfb writes its display number to fd 3, which the shell passes on as our stdout. -noreset: each
        // command is the server's only client, and a server that resets when it leaves would drop the root
        // background and the resources (Xft.dpi) the tests set.
        m_process.setArguments(
            {"-c", QStringLiteral("exec Xvfb -displayfd 3 -screen 0 320x240x%1 -nolisten tcp -noreset 3>&1 2>/dev/null")
                       .arg(depth)});
        // A session of its own: when the runner's process group is left orphaned (its starting shell gone) while
        // the server is stopped, the kernel sends that group SIGHUP and SIGCONT, which would wake the server.
        m_process.setChildProcessModifier([] { ::setsid(); });
        m_process.start();
        if (m_process.waitForReadyRead(10000))
            m_display = QStringLiteral(":") + QString::fromLatin1(m_process.readLine().trimmed());
    }
    // Ended with SIGTERM, so that it removes its socket from /tmp/.X11-unix; killed only when it does not end.
    ~PrivateServer()
    {
        ::kill(pid_t(m_process.processId()), SIGCONT);
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    QString display() const { return m_display; }
    // Returns once the server has stopped (it is our child: waitid reports the stop and leaves it to be seen).
    bool stop()
    {
        const pid_t pid = pid_t(m_process.processId());
        siginfo_t info {};
        return ::kill(pid, SIGSTOP) == 0 && ::waitid(P_PID, id_t(pid), &info, WSTOPPED | WNOWAIT) == 0;
    }

private:
    QProcess m_process;
    QString m_display;
};

QProcessEnvironment environmentFor(const QString& display, const QString& configHome)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("VELLUMIX_SANDBOX_ROOT"));
    return environment;
}

class UnusualDepthTest : public ::testing::TestWithParam<int>
{
};

TEST_P(UnusualDepthTest, CapturesAndDoctorAgree)
{
    PrivateServer server(GetParam());
    ASSERT_FALSE(server.display().isEmpty());
    QTemporaryDir dir;
    const QProcessEnvironment environment = environmentFor(server.display(), dir.path());
    ProcessResult painted = ProcessRunner::run(QStringLiteral("xsetroot"), {"-solid", "#ff8000"}, environment);
    ASSERT_EQ(painted.exitCode, 0);

    const ProcessResult doctor = ProcessRunner::runVellumix({"doctor"}, environment);
    EXPECT_EQ(doctor.exitCode, 0) << doctor.out().toStdString();

    const QString out = dir.filePath(QStringLiteral("shot.png"));
    const ProcessResult region = ProcessRunner::runVellumix({"capture-region", "--rect", "10,10,40,30", "--out", out}, environment);
    ASSERT_EQ(region.exitCode, 0) << region.err().toStdString();
    const QImage image(out);
    ASSERT_EQ(image.size(), QSize(40, 30));
    const QRgb pixel = image.pixel(5, 5);
    EXPECT_EQ(qRed(pixel), 255);
    EXPECT_NEAR(qGreen(pixel), 128, 3);  // 6 bits of green at depth 16
    EXPECT_EQ(qBlue(pixel), 0);

    const ProcessResult full = ProcessRunner::runVellumix({"capture-full", "--out", out}, environment);
    ASSERT_EQ(full.exitCode, 0) << full.err().toStdString();
    EXPECT_EQ(QImage(out).size(), QSize(320, 240));
}

INSTANTIATE_TEST_SUITE_P(Depths, UnusualDepthTest, ::testing::Values(16, 30),
                         [](const ::testing::TestParamInfo<int>& depth) { return "Depth" + std::to_string(depth.param); });

TEST(FrozenServerTest, CapturesEndWithAnErrorInsteadOfWaitingForEver)
{
    PrivateServer server(24);
    ASSERT_FALSE(server.display().isEmpty());
    QTemporaryDir dir;
    const QProcessEnvironment environment = environmentFor(server.display(), dir.path());
    ASSERT_TRUE(server.stop());
    for (const QStringList& command : {QStringList{"capture-full", "--out", dir.filePath("a.png")},
                                       QStringList{"capture-scrolling", "--rect", "0,0,50,50", "--out",
                                                   dir.filePath("b.png"), "--max-seconds", "5", "--no-auto-scroll"}}) {
        QElapsedTimer clock;
        clock.start();
        const ProcessResult result = ProcessRunner::run(ProcessRunner::vellumixPath(), command, environment, {}, {}, 60000);
        EXPECT_EQ(result.exitCode, 1) << command.first().toStdString();
        EXPECT_EQ(QJsonDocument::fromJson(result.standardError).object().value("error").toString(),
                  QStringLiteral("capture failed: the X server has not answered for 10 seconds"))
            << result.err().toStdString();
        EXPECT_LT(clock.elapsed(), 40000);
    }
}

// The command line measures screens as the application's Qt does: in device-independent pixels, scaled by the
// Xft.dpi resource and QT_SCALE_FACTOR; --rect stays in image pixels.
TEST(ScaledDesktopTest, ListTargetsAndRegionsFollowTheDesktopScale)
{
    PrivateServer server(24);
    ASSERT_FALSE(server.display().isEmpty());
    QTemporaryDir dir;
    QProcessEnvironment environment = environmentFor(server.display(), dir.path());
    environment.remove(QStringLiteral("QT_SCALE_FACTOR"));
    environment.remove(QStringLiteral("QT_SCREEN_SCALE_FACTORS"));
    const auto displayWidth = [&](const QProcessEnvironment& env) {
        const ProcessResult listed = ProcessRunner::runVellumix({"list-targets"}, env);
        EXPECT_EQ(listed.exitCode, 0) << listed.err().toStdString();
        return QJsonDocument::fromJson(listed.standardOutput).object().value("displays").toArray().at(0).toObject().value("width").toInt();
    };
    EXPECT_EQ(displayWidth(environment), 320);

    QProcessEnvironment scaled = environment;
    scaled.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    EXPECT_EQ(displayWidth(scaled), 160);

    const ProcessResult merged = ProcessRunner::run(QStringLiteral("xrdb"), {"-merge"}, environment, "Xft.dpi: 192\n");
    ASSERT_EQ(merged.exitCode, 0) << merged.err().toStdString();
    EXPECT_EQ(displayWidth(environment), 160);

    const QString out = dir.filePath(QStringLiteral("region.png"));
    const ProcessResult region =
        ProcessRunner::runVellumix({"capture-region", "--rect", "100,40,120,80", "--out", out}, environment);
    ASSERT_EQ(region.exitCode, 0) << region.err().toStdString();
    EXPECT_EQ(QImage(out).size(), QSize(120, 80));
    const ProcessResult again = ProcessRunner::runVellumix({"capture-previous-region", "--out", out}, environment);
    ASSERT_EQ(again.exitCode, 0) << again.err().toStdString();
    EXPECT_EQ(QImage(out).size(), QSize(120, 80));
}

}  // namespace
