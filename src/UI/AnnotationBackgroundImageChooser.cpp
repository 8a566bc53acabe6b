/*
 * Gets a path from the picker, decodes that file with QImageReader and returns the picture with
 * its bare file name. A cancelled picker ends the choice silently, while a file that fails to open
 * or decode is first reported through the alerts. A caller that supplies its own picker never sees
 * the dialog.
 */
#include "UI/AnnotationBackgroundImageChooser.h"

#include "UI/NameOnlyFileIconProvider.h"
#include "Utilities/AlertPresenting.h"
#include "Utilities/L10n.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeDatabase>

namespace {

std::optional<QString> openImageDialog(QWidget* parent)
{
    // Builds one filter from the formats Qt can read here, in the form "Images (*.bmp *.png)".
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(L10n::tr("Images") + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    NameOnlyFileIconProvider::applyTo(&dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

QString captureFailed(const QString& reason)
{
    // The reason is passed through the translation on its own before it takes the place of %1.
    return L10n::tr("Capture failed: %1", {L10n::translated(reason)});
}

}  // namespace

// The default picker keeps the bare parent pointer, so the parent must still exist when choose()
// runs.
AnnotationBackgroundImageChooser::AnnotationBackgroundImageChooser(AlertPresenting& alerts, FilePicker picker,
                                                                   QWidget* parent)
    : m_alerts(alerts)
    , m_picker(picker ? std::move(picker) : FilePicker([parent] { return openImageDialog(parent); }))
{
}

std::optional<AnnotationBackgroundImage> AnnotationBackgroundImageChooser::choose()
{
    const std::optional<QString> path = m_picker();
    if (!path)
        return std::nullopt;
    QImageReader reader(*path);
    QString failure;
    QImage image;
    // canRead() only checks that the file looks readable; a damaged one can pass it and still give
    // a null image from read().
    if (!reader.canRead()) {
        failure = captureFailed(QStringLiteral("Failed to load screenshot image"));
    } else {
        image = reader.read();
        if (image.isNull())
            failure = captureFailed(QStringLiteral("Failed to decode screenshot image"));
    }
    if (!failure.isEmpty()) {
        m_alerts.showWarning(L10n::tr("Image Open Failed"), failure);
        return std::nullopt;
    }
    return AnnotationBackgroundImage{std::make_shared<const QImage>(std::move(image)), QFileInfo(*path).fileName()};
}
