// What the command line makes of each answer the desktop's screenshot portal can give, in a Wayland session it
// reaches only through a portal of our own on a private session bus: a picture, a cancelled dialog, a refusal, and
// a file that is not what it claims to be.

#include "support/FakeScreenshotPortal.h"
#include "support/ProcessRunner.h"

#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

class PortalScreenshotAnswersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        ASSERT_TRUE(portal.isRunning());
        environment = QProcessEnvironment::systemEnvironment();
        environment.remove("DISPLAY");
        environment.remove("VELLUMIX_SANDBOX_ROOT");
        // A Wayland session whose compositor cannot be reached: the portal's picture is all there is.
        environment.insert("WAYLAND_DISPLAY", work.path() + "/no-compositor");
        environment.insert("XDG_SESSION_TYPE", "wayland");
        environment.insert("DBUS_SESSION_BUS_ADDRESS", portal.address());
        environment.insert("XDG_CONFIG_HOME", work.path() + "/config");
    }

    QString picture(const QSize& size, const QColor& colour) const
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = work.path() + "/shot.png";
        EXPECT_TRUE(image.save(path));
        return path;
    }

    ProcessResult vellumix(const QStringList& arguments) const
    {
        return ProcessRunner::runVellumix(arguments, environment);
    }

    static QString errorOf(const ProcessResult& result)
    {
        return QJsonDocument::fromJson(result.standardError).object().value("error").toString();
    }

    QTemporaryDir work;
    FakeScreenshotPortal portal;
    QProcessEnvironment environment;
};

TEST_F(PortalScreenshotAnswersTest, ThePicturesSizeIsTheScreenWhenTheCompositorCannotSay)
{
    portal.answer(0, QUrl::fromLocalFile(picture(QSize(64, 48), QColor(10, 120, 200))).toString());
    const QString out = work.path() + "/full.png";
    const ProcessResult result = vellumix({"capture-full", "--out", out});
    ASSERT_EQ(result.exitCode, 0) << result.err().toStdString();
    const QImage image(out);
    EXPECT_EQ(image.size(), QSize(64, 48));
    EXPECT_EQ(image.pixel(3, 3), qRgb(10, 120, 200));
    // A region reaching past the picture's corner is the part of it on the screen.
    const ProcessResult region = vellumix({"capture-region", "--rect", "60,40,10,10", "--out", out});
    ASSERT_EQ(region.exitCode, 0) << region.err().toStdString();
    EXPECT_EQ(QImage(out).size(), QSize(4, 8));
}

// A whole picture asked for in PNG is the portal's own file, written as it came, where that file is a plain 8-bit RGB
// PNG of exactly the screen; any other file, or another format asked for, is decoded and written anew.
TEST_F(PortalScreenshotAnswersTest, AnUnchangedPictureInPngIsThePortalsOwnFile)
{
    const struct
    {
        const char* name;
        QImage::Format format;
        const char* out;
        bool asItCame;
    } cases[] = {
        {"RGB into PNG", QImage::Format_RGB32, "full.png", true},
        {"RGB into JPEG", QImage::Format_RGB32, "full.jpg", false},
        {"RGBA into PNG", QImage::Format_ARGB32, "full.png", false},
        {"palette into PNG", QImage::Format_Indexed8, "full.png", false},
    };
    for (const auto& c : cases) {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(QColor(10, 120, 200));
        for (int x = 0; x < 64; ++x)
            image.setPixel(x, 20, qRgb(250, 250, 0));
        const QString shot = work.path() + "/shot.png";
        // Qt's writer adds a resolution chunk ours never writes: a file written anew differs from it.
        ASSERT_TRUE(image.convertToFormat(c.format).save(shot)) << c.name;
        QFile file(shot);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray portalFile = file.readAll();
        portal.answer(0, QUrl::fromLocalFile(shot).toString());
        const QString out = work.path() + "/" + c.out;
        QFile::remove(out);
        const int before = portal.requests();
        const ProcessResult result = vellumix({"capture-full", "--out", out});
        ASSERT_EQ(result.exitCode, 0) << c.name << ": " << result.err().toStdString();
        EXPECT_EQ(portal.requests() - before, 1) << c.name;
        QFile written(out);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << c.name;
        EXPECT_EQ(written.readAll() == portalFile, c.asItCame) << c.name;
        const QImage read(out);
        ASSERT_EQ(read.size(), QSize(64, 48)) << c.name;
        EXPECT_FALSE(read.hasAlphaChannel()) << c.name;
        // JPEG keeps the colours within a few steps.
        const int tolerance = QString::fromLatin1(c.out).endsWith(".jpg") ? 8 : 0;
        const auto near = [tolerance](QRgb seen, QRgb wanted) {
            return std::abs(qRed(seen) - qRed(wanted)) <= tolerance && std::abs(qGreen(seen) - qGreen(wanted)) <= tolerance
                && std::abs(qBlue(seen) - qBlue(wanted)) <= tolerance;
        };
        EXPECT_TRUE(near(read.pixel(5, 20), qRgb(250, 250, 0))) << c.name;
        EXPECT_TRUE(near(read.pixel(5, 5), qRgb(10, 120, 200))) << c.name;
    }
}

TEST_F(PortalScreenshotAnswersTest, EachRefusalFailsWithItsOwnReasonAndWritesNothing)
{
    const QString image = picture(QSize(8, 8), Qt::red);
    ASSERT_TRUE(QFile::link(image, work.path() + "/link.png"));
    const struct
    {
        uint code;
        QString uri;
        const char* error;
    } cases[] = {
        {1, {}, "capture failed: the screenshot was cancelled in the desktop's dialog"},
        {2, {}, "capture failed: the desktop refused the screenshot"},
        // A link planted where the portal saves its picture leads nowhere.
        {0, QUrl::fromLocalFile(work.path() + "/link.png").toString(), "capture failed: the screenshot portal's file"},
        {0, "https://example.org/shot.png", "capture failed: the screenshot portal answered with no local file"},
    };
    for (const auto& c : cases) {
        portal.answer(c.code, c.uri);
        const int before = portal.requests();
        const QString out = work.path() + "/refused.png";
        const ProcessResult result = vellumix({"capture-full", "--out", out});
        EXPECT_EQ(result.exitCode, 1) << c.error;
        EXPECT_TRUE(errorOf(result).startsWith(QLatin1String(c.error))) << result.err().toStdString();
        EXPECT_FALSE(QFile::exists(out)) << c.error;
        // The desktop, and maybe the person, is asked once per command, not again to explain the failure.
        EXPECT_EQ(portal.requests() - before, 1) << c.error;
    }
}

}  // namespace
