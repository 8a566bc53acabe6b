#include "Platform/Wayland/PortalImageFile.h"

#include "Platform/Imaging/PngDecoder.h"

#include <QFile>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Far beyond any screenshot's file (8K at 4 bytes a pixel, uncompressed): a bound on what a wrong file costs.
constexpr qint64 maximumBytes = 512LL * 1024 * 1024;
constexpr qint64 maximumDecodedBytes = 2LL * 1024 * 1024 * 1024;

// Fills `reason`; converts to the empty answer of either reader.
struct Failed
{
    operator QImage() const { return {}; }
    operator QByteArray() const { return {}; }
};

Failed failed(QString* reason, const QString& why)
{
    if (reason)
        *reason = why;
    return {};
}

}  // namespace

namespace PortalImageFile {

QImage read(const QString& uri, QString* reason)
{
    const QByteArray bytes = readBytes(uri, reason);
    if (bytes.isEmpty())
        return {};
    const QImage image = decode(bytes, reason);
    if (image.isNull())
        return failed(reason, QStringLiteral("the screenshot portal's file %1 holds no image").arg(QUrl(uri).toLocalFile()));
    return image;
}

QByteArray readBytes(const QString& uri, QString* reason)
{
    const QUrl url(uri, QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile() || !url.host().isEmpty())
        return failed(reason, QStringLiteral("the screenshot portal answered with no local file (%1)").arg(uri));
    const QString path = url.toLocalFile();
    // O_NOFOLLOW: a link planted at the shared path leads nowhere; O_NONBLOCK: a FIFO there does not hang us.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (descriptor < 0)
        return failed(reason, QStringLiteral("the screenshot portal's file %1 cannot be read: %2")
                                  .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    QByteArray bytes;
    struct stat status {};
    QString problem;
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        problem = QStringLiteral("the screenshot portal's file %1 is not a regular file").arg(path);
    } else if (status.st_size > maximumBytes) {
        problem = QStringLiteral("the screenshot portal's file %1 is too large to be a screenshot").arg(path);
    } else {
        bytes.resize(qsizetype(status.st_size));
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t got = ::read(descriptor, bytes.data() + done, size_t(bytes.size() - done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += got;
        }
        bytes.truncate(done);
    }
    ::close(descriptor);
    if (!problem.isEmpty())
        return failed(reason, problem);
    if (bytes.isEmpty())
        return failed(reason, QStringLiteral("the screenshot portal's file %1 holds no image").arg(path));
    return bytes;
}

QImage decode(const QByteArray& bytes, QString* reason)
{
    // Portals answer with PNG: read by libpng straight, without asking every image plugin whether it knows the data.
    QImage image = PngDecoder::isPng(bytes) ? PngDecoder::decode(bytes, maximumDecodedBytes).image
                                            : QImage::fromData(bytes);
    if (image.isNull())
        return failed(reason, QStringLiteral("the screenshot portal's file holds no image"));
    if (image.format() != QImage::Format_RGB32)
        image = std::move(image).convertToFormat(QImage::Format_RGB32);
    return image;
}

}  // namespace PortalImageFile
