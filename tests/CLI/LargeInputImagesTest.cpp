// Input images of the command line near the decoded-size limit: flat pictures that are small files but large
// images, as a hostile or careless file would be. Those within the limit are taken at a cost in memory an ordinary
// machine affords; larger ones are refused before decoding, and the error names their size.
#include "Storage/ImageDecoding.h"

#include "support/FlatPng.h"
#include "support/ProcessRunner.h"

#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <gtest/gtest.h>

namespace {

constexpr qint64 limitPixels = ImageDecoding::defaultMaximumBytes / 4;

struct Size
{
    int width;
    int height;
};

class LargeInputImagesTest : public ::testing::Test
{
protected:
    QString flatPng(Size size)
    {
        const QString path = m_dir.filePath(QStringLiteral("%1x%2.png").arg(size.width).arg(size.height));
        EXPECT_TRUE(FlatPng::write(path, size.width, size.height));
        return path;
    }
    ProcessResult annotate(const QString& in)
    {
        return ProcessRunner::runVellumix({"annotate", "--in", in, "--out", m_dir.filePath(QStringLiteral("out.png"))},
                                          QProcessEnvironment::systemEnvironment(), R"({"shapes":[]})");
    }
    static QString errorOf(const ProcessResult& result)
    {
        return QJsonDocument::fromJson(result.standardError).object().value(QStringLiteral("error")).toString();
    }
    // The largest resident size any finished child of this test program reached, in bytes.
    static qint64 childrenPeakBytes()
    {
        rusage usage {};
        getrusage(RUSAGE_CHILDREN, &usage);
        return qint64(usage.ru_maxrss) * 1024;
    }

    QTemporaryDir m_dir;
};

TEST_F(LargeInputImagesTest, ImagesOverTheLimitAreRefusedWithTheirSize)
{
    const Size cases[] = {
        {4096, int(limitPixels / 4096) + 1},  // one row over
        {16384, 16384},                       // a 1 MB file that decodes to 1 GB
    };
    for (const Size size : cases) {
        const QString name = QStringLiteral("%1x%2").arg(size.width).arg(size.height);
        SCOPED_TRACE(name.toStdString());
        const QString in = flatPng(size);
        const ProcessResult annotated = annotate(in);
        EXPECT_EQ(annotated.exitCode, 1);
        EXPECT_TRUE(errorOf(annotated).contains(QStringLiteral("too large"))) << annotated.err().toStdString();
        EXPECT_TRUE(errorOf(annotated).contains(name)) << annotated.err().toStdString();

        const ProcessResult read = ProcessRunner::runVellumix({"capture-text", "--in", in});
        EXPECT_EQ(read.exitCode, 1);
        EXPECT_FALSE(read.crashed);
        EXPECT_TRUE(errorOf(read).contains(name)) << read.err().toStdString();
    }
}

TEST_F(LargeInputImagesTest, ImagesUpToTheLimitAreTakenWithinAGigabyte)
{
    // A tall scrolling capture, and exactly the limit.
    const Size cases[] = {{1200, 30000}, {4096, int(limitPixels / 4096)}};
    for (const Size size : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width).arg(size.height).toStdString());
        const ProcessResult annotated = annotate(flatPng(size));
        ASSERT_EQ(annotated.exitCode, 0) << annotated.err().toStdString();
        EXPECT_EQ(QImageReader(m_dir.filePath(QStringLiteral("out.png"))).size(), QSize(size.width, size.height));
    }
    // Loosely: the decoded picture is 160 MB; what the command needs besides must leave it well under 1 GB.
    EXPECT_LT(childrenPeakBytes(), qint64(800) << 20) << childrenPeakBytes() / (1 << 20) << " MB";
}

}  // namespace
