#include "Platform/PortalScreenshotFile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

namespace {

// Every capture path takes the portal's file by these rules, so that the plain capture module and the program never
// read two different files for one answer.
TEST(PortalScreenshotFileTest, TakesOnlyPlainLocalFileURIs)
{
    const struct
    {
        const char* uri;
        std::optional<std::string> path;
    } cases[] = {
        {"file:///tmp/out.png", "/tmp/out.png"},
        {"file:///root/Pictures/Screenshot%20from%202026-01-01.png", "/root/Pictures/Screenshot from 2026-01-01.png"},
        {"file:///tmp/%E5%90%8D.png", "/tmp/\xe5\x90\x8d.png"},
        {"file:///tmp/a'b(1)+c=d;e,f@g:h~i.png", "/tmp/a'b(1)+c=d;e,f@g:h~i.png"},
        {"file:///tmp/a%2Fb.png", "/tmp/a/b.png"},  // an escaped slash is a slash, as QUrl decodes it
        {"file://localhost/tmp/out.png", std::nullopt},  // a host
        {"file://otherhost/tmp/out.png", std::nullopt},
        {"file:/tmp/out.png", std::nullopt},
        {"https://example.org/out.png", std::nullopt},
        {"FILE:///tmp/out.png", std::nullopt},
        {"file:///tmp/out.png?x", std::nullopt},
        {"file:///tmp/out.png#x", std::nullopt},
        {"file:///tmp/a b.png", std::nullopt},     // a space QUrl's strict mode refuses
        {"file:///tmp/%zz.png", std::nullopt},     // a broken escape
        {"file:///tmp/a.png%2", std::nullopt},     // a cut escape
        {"file:///tmp/a%0Ab.png", std::nullopt},   // a control character
        {"file:///tmp/a.png%00.jpg", std::nullopt},  // a NUL, which would cut the path short
        {"file:///tmp/%FF.png", std::nullopt},     // not UTF-8
        {"file:///tmp/%C0%AF.png", std::nullopt},  // an overlong form
        {"file://", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PortalScreenshotFile::localPath(c.uri), c.path) << c.uri;
        // Where a path is taken, it is the one Qt reads from the same URI.
        if (c.path) {
            EXPECT_EQ(QUrl(QString::fromUtf8(c.uri), QUrl::StrictMode).toLocalFile().toStdString(), *c.path) << c.uri;
        }
    }
}

TEST(PortalScreenshotFileTest, ReadsOnlyARegularFileAtExactlyThePath)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("shot.png");
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.write("picture");
    written.close();
    ASSERT_TRUE(QFile::link(file, dir.filePath("link.png")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo.png")).constData(), 0600), 0);
    QFile(dir.filePath("empty.png")).open(QIODevice::WriteOnly);
    QFile large(dir.filePath("large.png"));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    ASSERT_TRUE(large.resize(512LL * 1024 * 1024 + 1));  // sparse: no disk space taken
    large.close();

    const auto read = PortalScreenshotFile::read(file.toStdString());
    ASSERT_TRUE(std::holds_alternative<std::string>(read));
    EXPECT_EQ(std::get<std::string>(read), "picture");

    using Kind = PortalScreenshotFile::Problem::Kind;
    const struct
    {
        const char* name;
        Kind kind;
        int error;
    } refused[] = {
        {"link.png", Kind::cannotOpen, ELOOP},  // a link, however good its target
        {"missing.png", Kind::cannotOpen, ENOENT},
        {"fifo.png", Kind::notRegular, 0},  // and no hang on the open
        {"", Kind::notRegular, 0},          // the folder
        {"empty.png", Kind::empty, 0},
        {"large.png", Kind::tooLarge, 0},
    };
    for (const auto& c : refused) {
        const auto result = PortalScreenshotFile::read(dir.filePath(QString::fromLatin1(c.name)).toStdString());
        const auto* problem = std::get_if<PortalScreenshotFile::Problem>(&result);
        ASSERT_NE(problem, nullptr) << c.name;
        EXPECT_EQ(problem->kind, c.kind) << c.name;
        EXPECT_EQ(problem->error, c.error) << c.name;
    }
}

TEST(PortalScreenshotFileTest, TakesOnlyEightBitRgbPngsAsPlain)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct
    {
        const char* name;
        QImage::Format format;
        bool plain;
    } cases[] = {
        {"RGB", QImage::Format_RGB32, true},
        {"RGBA", QImage::Format_ARGB32, false},
        {"palette", QImage::Format_Indexed8, false},
        {"grey", QImage::Format_Grayscale8, false},
        {"16-bit", QImage::Format_RGBX64, false},
    };
    for (const auto& c : cases) {
        QImage image(37, 21, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = dir.filePath(QString::fromLatin1(c.name) + ".png");
        ASSERT_TRUE(image.convertToFormat(c.format).save(path)) << c.name;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.name;
        const std::string bytes = file.readAll().toStdString();
        const std::optional<PortalScreenshotFile::Size> size = PortalScreenshotFile::plainRgbPngSize(bytes);
        EXPECT_EQ(size.has_value(), c.plain) << c.name;
        if (size && c.plain) {
            EXPECT_EQ(size->width, 37);
            EXPECT_EQ(size->height, 21);
        }
    }
    EXPECT_FALSE(PortalScreenshotFile::plainRgbPngSize("GIF89a plus enough bytes to pass the length check"));
}

}  // namespace
