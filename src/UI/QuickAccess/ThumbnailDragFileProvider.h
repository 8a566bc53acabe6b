#pragma once

#include "Storage/BackgroundImageWriter.h"
#include "Storage/ImageFormat.h"

#include <QCoroTask>
#include <QImage>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>
#include <utility>

class ThumbnailImageSource;

// The file that one thumbnail hands to drop targets: written once, on first demand, into the private drag folder,
// from the full image read through `source`, and reused for every later drag while it stays on disk (written
// again when the folder's clean-up removed it). Two requests at the same moment share one write. Main thread.
class ThumbnailDragFileProvider : public std::enable_shared_from_this<ThumbnailDragFileProvider>
{
public:
    ThumbnailDragFileProvider(std::shared_ptr<ThumbnailImageSource> source, ImageFormat format,
                              BackgroundImageWriter writer);

    // The full image; nothing when it cannot be read.
    QCoro::Task<std::optional<QImage>> image() const;
    const ImageFormat& format() const { return m_format; }
    // The suggested name of a drop: the default screenshot name without its extension.
    QString suggestedName() const;

    // The written file's path; throws the writer's error (a failed write fails the same way every time).
    QCoro::Task<QString> fileURL();

private:
    struct Write;
    // The write in progress or done, started when there is none, and its generation.
    std::pair<std::shared_ptr<Write>, int> currentWrite();
    void forgetVanishedWrite(int generation);
    static QCoro::Task<> runWrite(std::shared_ptr<Write> write, BackgroundImageWriter writer,
                                  std::shared_ptr<ThumbnailImageSource> source, ImageFormat format);

    std::shared_ptr<ThumbnailImageSource> m_source;
    ImageFormat m_format;
    BackgroundImageWriter m_writer;
    std::mutex m_lock;
    std::shared_ptr<Write> m_write;
    int m_writeGeneration = 0;
};
