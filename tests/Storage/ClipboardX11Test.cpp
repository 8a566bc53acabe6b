/*
 * Puts images on the X11 clipboard and reads them back through xclip, a separate process, so the
 * data really crosses the selection protocol. The tests cover the normal PNG path, an encoder that
 * yields nothing, and an encoder held back until after the copy. This process owns the selection
 * and must keep its event loop turning while xclip asks for data.
 */
#include "Storage/ExportManager.h"

#include "Utilities/WaitForTask.h"

#include <QClipboard>
#include <QCoroTask>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>

#include <QThread>
#include <QThreadPool>

#include <atomic>

#include <gtest/gtest.h>

namespace {

// Runs xclip while our event loop keeps serving the selection to it.
QByteArray readClipboardWithXclip(const QString& target)
{
    QProcess xclip;
    QEventLoop loop;
    QObject::connect(&xclip, &QProcess::finished, &loop, &QEventLoop::quit);
    xclip.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-t", target, "-o"});
    // An xclip that cannot start gives an empty array, so the caller's comparison fails instead of
    // the loop waiting for a finish that never comes.
    if (!xclip.waitForStarted())
        return {};
    loop.exec();
    return xclip.readAllStandardOutput();
}

}  // namespace

TEST(ClipboardX11Test, AnotherProgramReadsBackTheSamePng)
{
    QImage image(120, 80, QImage::Format_RGB32);
    // The largest values are 119 * 2 = 238 and 79 * 3 = 237, so no channel overflows.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 2, y * 3, (x ^ y) & 0xff));

    QThreadPool pool;
    const bool written = waitForTask(ExportManager::copyToClipboard(image, QGuiApplication::clipboard(), BackgroundImageEncoder(pool)));
    EXPECT_TRUE(written);

    // xclip prints one target per line. The order matters, since the first image type must be PNG.
    const QList<QByteArray> targets = readClipboardWithXclip(QStringLiteral("TARGETS")).split('\n');
    const auto firstImageTarget = std::find_if(targets.begin(), targets.end(), [](const QByteArray& target) {
        return target.startsWith("image/");
    });
    ASSERT_NE(firstImageTarget, targets.end());
    EXPECT_EQ(*firstImageTarget, "image/png");

    const QByteArray png = readClipboardWithXclip(QStringLiteral("image/png"));
    EXPECT_EQ(png, ExportManager::imageData(image, ExportManager::ImageDataType::png).value());
    // Decoding may produce another pixel format, so the result is converted before the images are
    // compared.
    EXPECT_EQ(QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32), image);
}

TEST(ClipboardX11Test, WithoutEncodingsTheImageItselfIsOffered)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(qRgb(10, 200, 30));
    QThreadPool pool;
    BackgroundImageEncoder failing(pool);
    failing.encodeOperation = [](const QImage&) { return ClipboardImageRepresentations {}; };
    EXPECT_TRUE(waitForTask(ExportManager::copyToClipboard(image, QGuiApplication::clipboard(), failing)));
    const QByteArray png = readClipboardWithXclip(QStringLiteral("image/png"));
    EXPECT_EQ(QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32), image);
}

TEST(ClipboardX11Test, TheClipboardIsTakenBeforeThePngIsEncodedAndReadersGetTheEncoderBytes)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(qRgb(200, 40, 90));
    QThreadPool pool;
    std::atomic<bool> released = false;
    std::atomic<int> encodes = 0;
    BackgroundImageEncoder slow(pool);
    // Spins until released is set, which happens only after the copy has returned. A copy that
    // waited for the encoder would therefore hang here.
    slow.encodeOperation = [&](const QImage& source) {
        while (!released)
            QThread::msleep(1);
        ++encodes;
        return BackgroundImageEncoder::defaultEncode(source);
    };
    // The copy is done while the encoder is still held back.
    EXPECT_TRUE(waitForTask(ExportManager::copyToClipboard(image, QGuiApplication::clipboard(), slow)));
    EXPECT_TRUE(QGuiApplication::clipboard()->ownsClipboard());
    EXPECT_EQ(encodes, 0);
    EXPECT_EQ(QGuiApplication::clipboard()->image(), image);

    // Must come before the first read, because xclip gets its bytes only once the encoder has
    // finished.
    released = true;
    const QByteArray png = readClipboardWithXclip(QStringLiteral("image/png"));
    EXPECT_EQ(png, ExportManager::imageData(image, ExportManager::ImageDataType::png).value());
    EXPECT_EQ(readClipboardWithXclip(QStringLiteral("image/png")), png);
    EXPECT_EQ(encodes, 1);  // encoded once, however often it is read
}
