// The image files links name: what loads, and what fails at once with which reason, on a worker pool.
#include "Capture/CaptureError.h"
#include "CaptureFlow/URLCommands/URLCommandImageLoader.h"
#include "Utilities/WaitForTask.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

const QString loadFailure = QStringLiteral("Capture failed: Failed to load screenshot image");
const QString decodeFailure = QStringLiteral("Capture failed: Failed to decode screenshot image");

using Outcome = std::variant<QImage, QString>;

Outcome failed(const QString& description)
{
    return description;
}

class URLCommandImageLoaderTest : public ::testing::Test
{
protected:
    // The loaded image, or the error's description.
    Outcome load(const QString& path)
    {
        try {
            return waitForTask(loader.load(path));
        } catch (const CaptureError& error) {
            return error.errorDescription();
        }
    }

    QString file(const QString& name, const QByteArray& contents)
    {
        const QString path = folder.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(contents);
        return path;
    }

    QTemporaryDir folder;
    QThreadPool pool;
    URLCommandImageLoader loader{pool};
};

TEST_F(URLCommandImageLoaderTest, PNGAndJPEGFilesLoadWithTheirPixels)
{
    QImage picture(7, 5, QImage::Format_RGB32);
    picture.fill(QColor(10, 200, 30));
    picture.setPixelColor(6, 4, QColor(250, 0, 0));
    ASSERT_TRUE(picture.save(folder.filePath(QStringLiteral("a b+c.png"))));
    ASSERT_TRUE(picture.save(folder.filePath(QStringLiteral("shot.jpg")), "JPEG", 100));

    const auto png = load(folder.filePath(QStringLiteral("a b+c.png")));
    ASSERT_TRUE(std::holds_alternative<QImage>(png)) << std::get<QString>(png).toStdString();
    EXPECT_EQ(std::get<QImage>(png).convertToFormat(QImage::Format_RGB32), picture);
    const auto jpeg = load(folder.filePath(QStringLiteral("shot.jpg")));
    ASSERT_TRUE(std::holds_alternative<QImage>(jpeg));
    EXPECT_EQ(std::get<QImage>(jpeg).size(), QSize(7, 5));
}

TEST_F(URLCommandImageLoaderTest, WhatIsNoReadableRegularImageFileFailsToLoadAtOnce)
{
    const QString fifo = folder.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString sparse = folder.filePath(QStringLiteral("huge.png"));
    {
        QFile out(sparse);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("\x89PNG\r\n\x1a\n");
        ASSERT_TRUE(out.resize(URLCommandImageLoader::maximumFileBytes + 1));  // sparse: nothing is written
    }
    const QString unreadable = file(QStringLiteral("locked.png"), "\x89PNG");
    QFile::setPermissions(unreadable, QFileDevice::Permissions());

    const QStringList paths {
        QString(),                                       // the empty path of "filepath="
        folder.filePath(QStringLiteral("missing.png")),
        folder.path(),                                   // a folder
        fifo,                                            // would block a plain open for ever
        QStringLiteral("/dev/zero"),                     // would fill memory
        QStringLiteral("/proc/self/status"),             // a kernel file that looks regular
        sparse,                                          // longer than a screenshot file can be
        file(QStringLiteral("empty.png"), {}),
        file(QStringLiteral("notes.txt"), "not an image at all\n"),
    };
    for (const QString& path : paths)
        EXPECT_EQ(load(path), failed(loadFailure)) << path.toStdString();
    if (::geteuid() != 0) {  // root reads it anyway
        EXPECT_EQ(load(unreadable), failed(loadFailure));
    }
}

TEST_F(URLCommandImageLoaderTest, AnImageWhosePixelsCannotBeDecodedFailsToDecode)
{
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(folder.filePath(QStringLiteral("whole.png"))));
    QFile whole(folder.filePath(QStringLiteral("whole.png")));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray png = whole.readAll();
    // The signature and header are intact, the image data is cut off.
    EXPECT_EQ(load(file(QStringLiteral("cut.png"), png.left(40))), failed(decodeFailure));
}

}  // namespace

// A link's path is the file it names or nothing: never a shorter one cut at a NUL, never one found from wherever
// the application happened to start.
TEST_F(URLCommandImageLoaderTest, PathsAreTakenWholeAndRelativeOnesFromTheHomeFolder)
{
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::green);
    const QString shot = folder.filePath(QStringLiteral("shot.png"));
    ASSERT_TRUE(picture.save(shot));
    EXPECT_EQ(load(shot + QChar(0) + QStringLiteral("-missing.png")), failed(loadFailure)) << "not shot.png";

    const QByteArray home = qgetenv("HOME");
    const QString elsewhere = QDir::currentPath();
    qputenv("HOME", QFile::encodeName(folder.path()));
    QTemporaryDir start;
    ASSERT_TRUE(picture.save(QDir(start.path()).filePath(QStringLiteral("there.png"))));
    QDir::setCurrent(start.path());
    const Outcome inHome = load(QStringLiteral("shot.png"));
    const Outcome inStartFolder = load(QStringLiteral("there.png"));
    QDir::setCurrent(elsewhere);
    qputenv("HOME", home);
    ASSERT_TRUE(std::holds_alternative<QImage>(inHome)) << std::get<QString>(inHome).toStdString();
    EXPECT_EQ(std::get<QImage>(inHome).size(), QSize(4, 3));
    EXPECT_EQ(inStartFolder, failed(loadFailure)) << "the working folder is not looked in";
}
