#include "UI/SavePanelPresenter.h"

#include "Storage/ExportManager.h"
#include "UI/FrontOfOverlays.h"
#include "UI/NameOnlyFileIconProvider.h"
#include "Utilities/AlertPresenting.h"
#include "Utilities/L10n.h"
#include "Utilities/LocalizedError.h"

#include <QCoroSignal>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>

namespace SavePanelPresenter {

QString startFolder()
{
    // Where no Pictures folder exists, Qt's dialog would open in the folder the application was started from.
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
        return pictures;
    return QDir::homePath();
}

QFileDialog* makeDialog(const ImageFormat& format, const QDateTime& taken)
{
    auto* dialog = new QFileDialog;
    dialog->setObjectName(QStringLiteral("savePanel"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    NameOnlyFileIconProvider::applyTo(dialog);
    // A pin in the middle of the screen must not hide it.
    FrontOfOverlays::keep(dialog);
    dialog->setNameFilter(format.isJPEG() ? QStringLiteral("JPEG (*.jpg *.jpeg)") : QStringLiteral("PNG (*.png)"));
    dialog->setDefaultSuffix(format.fileExtension());
    const QString folder = startFolder();
    dialog->setDirectory(folder);
    const QString name = taken.isValid() ? ExportManager::generateFilename(format, taken.toLocalTime())
                                         : ExportManager::generateFilename(format);
    dialog->selectFile(QDir(folder).filePath(proposedName(name, folder)));
    return dialog;
}

QString proposedName(const QString& filename, const QString& folder)
{
    // Only proposed: nothing is reserved, as the user may still cancel or choose another name.
    const QDir directory(folder);
    const int dot = filename.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? filename.left(dot) : filename;
    const QString extension = dot > 0 ? filename.mid(dot) : QString();
    QString candidate = filename;
    for (int counter = 2; !folder.isEmpty() && QFileInfo::exists(directory.filePath(candidate)); ++counter)
        candidate = stem + QStringLiteral(" (%1)").arg(counter) + extension;
    return candidate;
}

QCoro::Task<std::optional<QString>> saveImage(QImage image, ImageFormat format, BackgroundImageWriter writer,
                                              AlertPresenting& alerts, QDateTime taken)
{
    // Deleted by us once its answer is read: a dialog that deleted itself on closing would take the awaited
    // signal's delivery with it, and the save would never go on.
    QPointer<QFileDialog> dialog = makeDialog(format, taken);
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    const QStringList chosen = dialog ? dialog->selectedFiles() : QStringList();
    if (dialog)
        dialog->deleteLater();
    if (result != QDialog::Accepted || chosen.isEmpty())
        co_return std::nullopt;
    const QString path = chosen.first();
    QString failure;
    try {
        co_await writer.write(image, path, format);
    } catch (const LocalizedError& error) {
        failure = error.errorDescription();
    } catch (const std::exception& error) {
        failure = QString::fromLocal8Bit(error.what());
    }
    if (!failure.isEmpty()) {
        alerts.showWarning(L10n::tr("Save failed"), failure);
        co_return std::nullopt;
    }
    co_return path;
}

}  // namespace SavePanelPresenter
