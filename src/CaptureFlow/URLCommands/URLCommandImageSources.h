#pragma once

#include <QCoroTask>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>

// Where a link's image comes from: a file, the file chooser or the clipboard.
class URLCommandImageSources
{
public:
    virtual ~URLCommandImageSources() = default;

    // The image of a file; throws a LocalizedError whose description the user sees.
    virtual QCoro::Task<QImage> loadImage(const QString& path) = 0;
    // The completion runs only when the user chose a file and it loaded.
    virtual void chooseImageFile(std::function<void(const QImage&)> completion) = 0;
    virtual std::optional<QImage> imageFromClipboard() = 0;
};
