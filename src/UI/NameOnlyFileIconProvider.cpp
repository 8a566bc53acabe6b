/*
 * Answers the file dialog's questions about icons and type names by matching the file name's
 * extension against the MIME database, and falls back to the base provider's generic icons.
 */
#include "UI/NameOnlyFileIconProvider.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMimeDatabase>

QIcon NameOnlyFileIconProvider::icon(IconType type) const
{
    // Overriding one icon() overload hides the other from callers of this class, so this one is
    // forwarded explicitly.
    return QFileIconProvider::icon(type);
}

QIcon NameOnlyFileIconProvider::icon(const QFileInfo& info) const
{
    if (info.isDir())
        return QFileIconProvider::icon(Folder);
    if (info.isFile()) {
        const QMimeType mime = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        // Tries the exact type's icon first, then the broader family icon, since a theme may lack
        // the specific one.
        QIcon themed = QIcon::fromTheme(mime.iconName());
        if (themed.isNull())
            themed = QIcon::fromTheme(mime.genericIconName());
        if (!themed.isNull())
            return themed;
    }
    // Reached by paths that are neither folder nor regular file, such as pipes or missing files,
    // and by files without a themed icon.
    return QFileIconProvider::icon(File);
}

QString NameOnlyFileIconProvider::type(const QFileInfo& info) const
{
    // Folders and drives are named without reading anything; files (and links to them) get their type by name.
    if (!info.isFile())
        return QFileIconProvider::type(info);
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    return mime.comment().isEmpty() ? mime.name() : mime.comment();
}

void NameOnlyFileIconProvider::applyTo(QFileDialog* dialog)
{
    static NameOnlyFileIconProvider shared;
    dialog->setIconProvider(&shared);
}
