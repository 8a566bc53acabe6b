/*
 * Builds a PNG straight into a file: signature, header chunk, compressed rows, end chunk. Only two
 * row buffers and one output buffer exist at any size, because the same second row is fed to zlib
 * again and again. Each full output buffer becomes its own IDAT chunk. A failed write stops the
 * work and yields false, though a partly written file may remain.
 */
#include "support/FlatPng.h"

#include <QFile>
#include <QtEndian>

#include <zlib.h>

#include <vector>

namespace FlatPng {
namespace {

QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// The length field counts only the data, while the checksum covers type and data together. The 12
// extra bytes are length, type and checksum, 4 each: the 13-byte header makes a chunk of 25.
bool writeChunk(QFile& file, const char* type, const QByteArray& data)
{
    QByteArray typed = QByteArray(type, 4) + data;
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size())));
    return file.write(bigEndian(quint32(data.size())) + typed + bigEndian(crc)) == 12 + data.size();
}

}  // namespace

bool write(const QString& path, int width, int height, QColor color)
{
    QFile file(path);
    if (width < 1 || height < 1 || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    if (file.write("\x89PNG\r\n\x1a\n", 8) != 8)
        return false;
    // 8 bits per sample, colour type 6 (RGBA), no interlacing.
    if (!writeChunk(file, "IHDR", bigEndian(quint32(width)) + bigEndian(quint32(height)) + QByteArray("\x08\x06\0\0\0", 5)))
        return false;

    // The first row holds the colour; every later row is filtered "Up" against it, so all its bytes are zero.
    const std::size_t rowBytes = 1 + std::size_t(width) * 4;
    // Byte 0 of a row is its filter type, here 0 for none, so pixel 0 starts at index 1 and a
    // width of 2 takes 9 bytes.
    std::vector<unsigned char> first(rowBytes, 0);
    for (int x = 0; x < width; ++x) {
        first[1 + std::size_t(x) * 4] = (unsigned char)color.red();
        first[2 + std::size_t(x) * 4] = (unsigned char)color.green();
        first[3 + std::size_t(x) * 4] = (unsigned char)color.blue();
        first[4 + std::size_t(x) * 4] = (unsigned char)color.alpha();
    }
    std::vector<unsigned char> later(rowBytes, 0);
    later[0] = 2;

    z_stream stream {};
    if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK)
        return false;
    std::vector<unsigned char> out(1 << 16);
    bool ok = true;
    for (int y = 0; y < height && ok; ++y) {
        std::vector<unsigned char>& row = y == 0 ? first : later;
        stream.next_in = row.data();
        stream.avail_in = uInt(row.size());
        const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
        int status = Z_OK;
        // One row may fill the buffer several times or produce nothing yet, since zlib holds
        // output back. Only the last row finishes the stream, so there the loop runs until zlib
        // reports its end.
        do {
            stream.next_out = out.data();
            stream.avail_out = uInt(out.size());
            status = deflate(&stream, flush);
            const qsizetype produced = qsizetype(out.size() - stream.avail_out);
            if (produced > 0)
                ok = ok && writeChunk(file, "IDAT", QByteArray(reinterpret_cast<const char*>(out.data()), produced));
        } while (ok && (stream.avail_in > 0 || (flush == Z_FINISH && status != Z_STREAM_END)));
    }
    deflateEnd(&stream);
    return ok && writeChunk(file, "IEND", {}) && file.flush();
}

}  // namespace FlatPng
