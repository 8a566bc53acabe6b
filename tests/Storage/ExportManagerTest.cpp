/*
 * Covers the way from a file name to a finished image file: building the dated name, reserving a
 * free one in the folder, and writing PNG or JPEG to it. The written files are taken apart byte by
 * byte to show that they hold no extra metadata. Other tests save from several threads at once and
 * provoke failures, checking that no name is lost and no leftover file remains. The language
 * override is shared state, so the fixture sets it around each test.
 */
#include "Storage/ExportError.h"
#include "Storage/ExportManager.h"
#include "Utilities/L10n.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>
#include <unistd.h>
#include <vector>

namespace {

class ExportManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { L10n::overridePreferredLanguagesForTesting({QStringLiteral("en-US")}); }
    // The naming test switches to Chinese; without this the override would outlast it.
    void TearDown() override { L10n::overridePreferredLanguagesForTesting({QStringLiteral("en-US")}); }

    QString pathOf(const QString& name) const { return m_folder.filePath(name); }
    // The known content lets a test prove later that an existing file was not overwritten.
    void touch(const QString& name) const
    {
        QFile file(pathOf(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("taken");
    }

    QTemporaryDir m_folder;
};

// Each channel follows its own formula, so swapped channels or shifted rows show up in a
// comparison. With alpha, column 0 is fully transparent and column 96 has alpha 288 % 256 = 32.
QImage patternImage(int width, int height, bool withAlpha)
{
    QImage image(width, height, withAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba((x * 7) % 256, (y * 13) % 256, (x + y) % 256, withAlpha ? (x * 3) % 256 : 255));
    return image;
}

// Walks the chunks after the 8-byte signature. Each has 4 bytes of length, 4 of type, the data and
// a 4-byte checksum, hence the step of 12 + length. IHDR holds 13 bytes, so the second chunk
// starts at 8 + 25 = 33.
QStringList pngChunkTypes(const QByteArray& data)
{
    QStringList types;
    qsizetype offset = 8;
    while (offset + 8 <= data.size()) {
        // The length is big-endian. Going through quint8 keeps bytes above 127 from being
        // sign-extended.
        const quint32 length = (quint32(quint8(data[offset])) << 24) | (quint32(quint8(data[offset + 1])) << 16)
            | (quint32(quint8(data[offset + 2])) << 8) | quint32(quint8(data[offset + 3]));
        types << QString::fromLatin1(data.mid(offset + 4, 4));
        offset += 12 + qsizetype(length);
    }
    return types;
}

// A file that cannot be opened looks the same as an empty one.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

TEST_F(ExportManagerTest, DefaultNameCarriesWordDateAndExtension)
{
    const QDateTime moment(QDate(2025, 3, 7), QTime(14, 5, 9));
    EXPECT_EQ(ExportManager::generateFilename(ImageFormat::png(), moment), "Screenshot 2025-03-07 at 14.05.09.png");
    EXPECT_EQ(ExportManager::generateFilename(ImageFormat::jpeg(0.9), moment), "Screenshot 2025-03-07 at 14.05.09.jpg");

    L10n::overridePreferredLanguagesForTesting({QStringLiteral("zh-CN")});
    EXPECT_EQ(ExportManager::generateFilename(ImageFormat::png(), moment), QString::fromUtf8("截屏 2025-03-07 14.05.09.png"));
}

TEST_F(ExportManagerTest, UniqueNameCountsUpFromTwo)
{
    EXPECT_EQ(ExportManager::uniqueURL("a.png", m_folder.path()), pathOf("a.png"));
    // The returned name is reserved at once, so asking again moves on.
    EXPECT_EQ(ExportManager::uniqueURL("a.png", m_folder.path()), pathOf("a (2).png"));
    EXPECT_EQ(ExportManager::uniqueURL("a.png", m_folder.path()), pathOf("a (3).png"));

    // Without an extension the counter goes at the very end.
    touch("notes");
    EXPECT_EQ(ExportManager::uniqueURL("notes", m_folder.path()), pathOf("notes (2)"));

    // A folder of the same name also makes the name taken.
    ASSERT_TRUE(QDir(m_folder.path()).mkdir("folder.png"));
    EXPECT_EQ(ExportManager::uniqueURL("folder.png", m_folder.path()), pathOf("folder (2).png"));
    EXPECT_EQ(readAll(pathOf("notes")), "taken");
}

TEST_F(ExportManagerTest, UniqueNameInMissingFolderIsTheNameItself)
{
    const QString folder = pathOf("not/yet");
    EXPECT_EQ(ExportManager::uniqueURL("b.png", folder), folder + "/b.png");
}

TEST_F(ExportManagerTest, ConcurrentSavesOfOneNameAllSurvive)
{
    const QString name = ExportManager::generateFilename(ImageFormat::png(), QDateTime(QDate(2025, 3, 7), QTime(14, 5, 9)));
    constexpr int saves = 8;
    // Sized in advance, so each thread writes its own element and no lock or reallocation is
    // involved.
    std::vector<QString> paths(saves);
    std::vector<std::thread> threads;
    for (int i = 0; i < saves; ++i) {
        // The index is captured by value, because the loop goes on changing it while the threads
        // run.
        threads.emplace_back([&, i] {
            QImage image(16, 16, QImage::Format_RGB32);
            image.fill(qRgb(i * 30, 0, 0));
            paths[size_t(i)] = ExportManager::uniqueURL(name, m_folder.path());
            ExportManager::writeImage(image, paths[size_t(i)], ImageFormat::png());
        });
    }
    for (auto& thread : threads)
        thread.join();
    QSet<QString> distinct(paths.begin(), paths.end());
    EXPECT_EQ(distinct.size(), saves);
    // One save gets the plain name and the others (2) to (8), so (8) shows that no number was
    // skipped.
    EXPECT_TRUE(distinct.contains(pathOf("Screenshot 2025-03-07 at 14.05.09 (8).png")));
    for (int i = 0; i < saves; ++i) {
        const QImage read(paths[size_t(i)]);
        ASSERT_FALSE(read.isNull()) << paths[size_t(i)].toStdString();
        // The red value identifies the save, so a file overwritten by another thread would be
        // noticed.
        EXPECT_EQ(read.pixel(3, 3), qRgb(i * 30, 0, 0));
    }
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files).size(), saves);
}

TEST_F(ExportManagerTest, PngHoldsOnlyTheImage)
{
    for (const bool alpha : {false, true}) {
        const QImage image = patternImage(97, 61, alpha);
        const QString path = pathOf(alpha ? "alpha.png" : "opaque.png");
        ExportManager::writeImage(image, path, ImageFormat::png());
        const QByteArray data = readAll(path);
        const QStringList chunks = pngChunkTypes(data);
        ASSERT_GE(chunks.size(), 3);
        EXPECT_EQ(chunks.first(), "IHDR");
        EXPECT_EQ(chunks.last(), "IEND");
        // Everything between the first and last chunk must be image data; a text, density or
        // colour profile chunk fails here.
        for (qsizetype i = 1; i + 1 < chunks.size(); ++i)
            EXPECT_EQ(chunks[i], "IDAT");
        // Skips the 8-byte signature, 8 bytes of chunk length and type, and 9 bytes of width,
        // height and bit depth. Type 6 is RGB with alpha, 2 is plain RGB.
        EXPECT_EQ(quint8(data[8 + 8 + 9]), alpha ? 6 : 2) << "colour type";
        EXPECT_EQ(QImage(path).convertToFormat(image.format()), image);
    }
}

TEST_F(ExportManagerTest, JpegHasPlainJfifHeaderWithoutDensity)
{
    const QString path = pathOf("photo.jpg");
    ExportManager::writeImage(patternImage(64, 40, true), path, ImageFormat::jpeg(0.9));
    const QByteArray data = readAll(path);
    ASSERT_TRUE(data.startsWith("\xFF\xD8\xFF\xE0"));
    EXPECT_EQ(data.mid(6, 5), QByteArray("JFIF\0", 5));
    // Offset 13 follows the start marker (2), APP0 marker (2), length (2), "JFIF" with its zero
    // (5) and the version (2). Zero means that no unit is given.
    EXPECT_EQ(quint8(data[13]), 0) << "density units";
    // Segments up to the first frame header: no EXIF (APP1), colour profile (APP2) or comment.
    for (qsizetype offset = 2; offset + 4 <= data.size() && quint8(data[offset + 1]) != 0xC0;) {
        const quint8 marker = quint8(data[offset + 1]);
        EXPECT_TRUE(marker == 0xE0 || marker == 0xDB || marker == 0xC4 || marker == 0xDD) << int(marker);
        // A segment's length counts its own two bytes but not the marker, hence the extra 2.
        offset += 2 + ((quint8(data[offset + 2]) << 8) | quint8(data[offset + 3]));
    }
    EXPECT_EQ(QImage(path).size(), QSize(64, 40));
}

TEST_F(ExportManagerTest, MissingFoldersAreCreated)
{
    const QString path = pathOf("deep/er/shot.png");
    ExportManager::writeImage(patternImage(5, 5, false), path, ImageFormat::png());
    EXPECT_EQ(QImage(path).size(), QSize(5, 5));
}

TEST_F(ExportManagerTest, UnwritablePlaceFailsAndLeavesNothing)
{
    touch("plain-file");
    // The parent is a regular file, so no folder can be created below it.
    const QString blocked = pathOf("plain-file/sub/shot.png");
    try {
        ExportManager::writeImage(patternImage(5, 5, false), blocked, ImageFormat::png());
        FAIL() << "expected a write failure";
    } catch (const ExportError& error) {
        EXPECT_EQ(error, ExportError::writeFailed());
        EXPECT_EQ(error.errorDescription(), "Failed to write image");
    }
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList {"plain-file"});

    // Root may write despite the permission bits, so this part would fail for that user.
    if (::geteuid() != 0) {
        const QString closed = pathOf("closed");
        QDir().mkdir(closed);
        QFile::setPermissions(closed, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const QString path = ExportManager::uniqueURL("shot.png", closed);
        EXPECT_THROW(ExportManager::writeImage(patternImage(5, 5, false), path, ImageFormat::png()), ExportError);
        EXPECT_TRUE(QDir(closed).isEmpty());
    }
}

TEST_F(ExportManagerTest, FailedWriteRemovesTheReservation)
{
    const QString path = ExportManager::uniqueURL("empty.png", m_folder.path());
    ASSERT_TRUE(QFile::exists(path));
    // A null image cannot be encoded. The reserved file must then go, or an empty picture would
    // stay behind.
    EXPECT_THROW(ExportManager::writeImage(QImage(), path, ImageFormat::png()), ExportError);
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(ExportManagerTest, ErrorTextsAndFormatEquality)
{
    EXPECT_EQ(ExportError::cannotCreateDestination().errorDescription(), "Cannot create image file");
    EXPECT_EQ(ExportError::desktopNotFound().errorDescription(), "Cannot locate Desktop directory");
    EXPECT_EQ(ImageFormat::png(), ImageFormat::png());
    EXPECT_EQ(ImageFormat::jpeg(0.9), ImageFormat::jpeg(0.9));
    // Quality is part of the comparison, not just the kind of format.
    EXPECT_FALSE(ImageFormat::jpeg(0.9) == ImageFormat::jpeg(0.7));
    EXPECT_FALSE(ImageFormat::jpeg(0.9) == ImageFormat::png());
}
