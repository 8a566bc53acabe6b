#include "Platform/Wayland/PortalImageFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QString uriOf(const QString& path)
{
    return QUrl::fromLocalFile(path).toString();
}

TEST(PortalImageFile, ReadsTheRegularFileTheUriNames)
{
    QTemporaryDir folder;
    QImage shot(40, 30, QImage::Format_ARGB32);
    shot.fill(QColor(10, 200, 30));
    const QString path = folder.filePath("out.png");
    ASSERT_TRUE(shot.save(path));
    QString reason;
    const QImage read = PortalImageFile::read(uriOf(path), &reason);
    ASSERT_FALSE(read.isNull()) << reason.toStdString();
    EXPECT_EQ(read.format(), QImage::Format_RGB32);
    EXPECT_EQ(read.size(), QSize(40, 30));
    EXPECT_EQ(read.pixel(5, 5), qRgb(10, 200, 30));
}

// The answer may name a fixed path that any local program can prepare: only a regular file there is read.
TEST(PortalImageFile, RefusesWhatIsNotARegularImageFileAtThatPath)
{
    QTemporaryDir folder;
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
        {uriOf(folder.filePath("link.png")), "cannot be read"},  // a link, however good its target
        {uriOf(folder.filePath("fifo.png")), "not a regular file"},  // and no hang on the open
        {uriOf(folder.path()), "not a regular file"},
        {uriOf(folder.filePath("missing.png")), "cannot be read"},
        {uriOf(folder.filePath("text.png")), "holds no image"},
        {QStringLiteral("https://example.org/out.png"), "no local file"},
        {QStringLiteral("file://otherhost/tmp/out.png"), "no local file"},
        // A good file behind a URI that is not plainly that file's: read as the plain capture module reads it.
        {uriOf(real) + QStringLiteral("?query"), "no local file"},
        {uriOf(real) + QStringLiteral("#fragment"), "no local file"},
        {QStringLiteral("file:") + real, "no local file"},
        {uriOf(real) + QStringLiteral("%00.txt"), "no local file"},  // a NUL would cut the path back to the file
        {uriOf(real).replace(QStringLiteral("elsewhere"), QStringLiteral("%FF")), "no local file"},
        {QString(), "no local file"},
    };
    for (const auto& c : cases) {
        QString reason;
        EXPECT_TRUE(PortalImageFile::read(c.uri, &reason).isNull()) << c.uri.toStdString();
        EXPECT_TRUE(reason.contains(QLatin1String(c.why))) << c.uri.toStdString() << ": " << reason.toStdString();
    }
}

}  // namespace
