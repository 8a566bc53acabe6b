#pragma once

#include "Platform/CheckedFolder.h"
#include "Storage/ImageFormat.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <set>

// A folder of captured artefacts with a JSON index ("index.json") and flat subfolders of files, shared by the
// history store ("History": images, thumbnails) and the pin store ("Pins": images).
//
// Nothing here throws: failures are logged (category "Storage"). A caller sees `parseFailed`, on which a store
// decides whether unreferenced files may be deleted, and why an index write failed, which it may tell the person.
//
// Safety rules on top of the folder's plain job:
// - every path is built from single safe file names; anything else is refused and logged;
// - the root, its subfolders and, for the application's own stores, the application's data folder must be real
//   folders of this user: a link or someone else's folder in any of those places refuses the store's folders
//   (see folderRefusal()), and then nothing is read, written or deleted there;
// - every file is opened, written, renamed and removed relative to a checked folder's descriptor without
//   following links (CheckedFolder), so a link swapped in after a check is never followed either;
// - the folders are created private (0700) and files are written private (0600), as new files that replace the
//   old ones, so a link in a file's place is replaced, never written through;
// - the index is read only when it is a regular file of at most `maximumIndexBytes`, opened without blocking,
//   so a FIFO or a device in its place cannot stall the start; anything else counts as unreadable;
// - an unreadable index, or one with damaged entries, can be moved aside before it is replaced, and while such a
//   side copy exists start-up garbage collection is skipped, so one bad item never costs the files the old index
//   named.
//
// A value type without mutable state: every operation may run on any thread.
class CaptureArtifactDirectory
{
public:
    using Logger = std::function<void(const QString& message)>;

    template <class Index>
    struct LoadedIndex
    {
        Index index;
        bool parseFailed = false;
        // Entries left out of `index` because they failed the index's checks.
        int skippedEntries = 0;
    };

    // Far above any real index (500 history items take about 200 KB), yet small enough to read at start.
    static constexpr qint64 maximumIndexBytes = 16 * 1024 * 1024;
    // Image files: a 1 GB decoded image (the decoding bound) compresses to far less.
    static constexpr qint64 maximumImageBytes = qint64(1) << 30;

    CaptureArtifactDirectory(QString root, QStringList subdirectories, Logger logger = {});

    // <data home>/app.vellumix.Vellumix/<name>. Computes the location only.
    static QString applicationSupportRoot(const QString& name);
    // Writes to syslog at error level, category "Storage".
    static void logToSystem(const QString& message);

    const QString& root() const { return m_root; }
    QString indexPath() const { return m_root + QStringLiteral("/index.json"); }
    const QStringList& subdirectories() const { return m_subdirectories; }
    QString subdirectoryPath(const QString& subdirectory) const { return m_root + QLatin1Char('/') + subdirectory; }
    // root/subdirectory/name, or nothing when `name` is not a single safe file name.
    std::optional<QString> filePath(const QString& subdirectory, const QString& name) const;

    // Creates every subfolder (and with it the root), private to the user. Empty when all are usable, else the
    // refusal of the first that is not (also logged).
    QString ensureDirectories() const;
    // The path of the first of our folders that is a link or not ours (creating missing ones first); empty when
    // every one is usable. Missing folders that cannot be made are not refused here: their writes fail.
    QString folderRefusal() const;
    // The checked subfolder (the root for an empty name); invalid when missing or refused.
    CheckedFolder folder(const QString& subdirectory = {}, bool create = false) const;

    // The regular file root/subdirectory/name of at most `maximumBytes`, never through a link.
    std::optional<QByteArray> readFile(const QString& subdirectory, const QString& name, qint64 maximumBytes) const;
    // Replaces root/subdirectory/name with `data`, private to the user. Throws StorageFolderError for a refused
    // folder and ExportError (diskFull on a full disk) when writing fails.
    void writeFile(const QString& subdirectory, const QString& name, const QByteArray& data) const;
    // Encodes `image` into `path` (root/subdirectory/name, as filePath() makes it) through writeFile.
    void writeImage(const QImage& image, const QString& path, const ImageFormat& format) const;
    // Reads root/subdirectory/name for an image reader (at most an image file's bound); `path` as filePath() makes it.
    std::function<std::optional<QByteArray>()> imageSource(const QString& path) const;
    bool hasFile(const QString& subdirectory, const QString& name) const;
    // Renames inside one subfolder, replacing `to`; 0 or the errno.
    int renameFile(const QString& subdirectory, const QString& from, const QString& to) const;
    // Removes what killed writes of ours left in the root and the subfolders.
    void removeStaleTemporaries() const;
    // Deletes root/subdirectory/name (a folder with its contents; a link itself, never its target).
    // A file that is already gone is no error.
    void removeFile(const QString& name, const QString& subdirectory) const;
    // Deletes every visible entry of the subfolder whose name is not in `referenced`.
    void collectGarbage(const QString& subdirectory, const std::set<QString>& referenced) const;

    // Missing file: the default, not failed. Unreadable or undecodable: the default, failed, file untouched.
    // Damaged entries in a readable file: the others, with the count of those left out (logged once).
    // Index needs `static std::optional<Index> decode(const QByteArray&, QString* error, int* skipped)`.
    template <class Index>
    LoadedIndex<Index> loadIndex(const Index& defaultIndex) const
    {
        QString error;
        const std::optional<QByteArray> data = readIndexData(&error);
        if (!data && error.isEmpty())
            return {defaultIndex, false, 0};
        if (data) {
            int skipped = 0;
            if (std::optional<Index> decoded = Index::decode(*data, &error, &skipped)) {
                if (skipped > 0)
                    logSkippedEntries(skipped, error);
                return {std::move(*decoded), false, skipped};
            }
        }
        logIndexLoadFailure(error);
        return {defaultIndex, true, 0};
    }

    // Writes the index atomically after making sure the folders exist. Index needs `QByteArray encode() const`.
    // Empty when written, else why not (also logged).
    template <class Index>
    QString persist(const Index& index) const
    {
        ensureDirectories();
        return writeIndexData(index.encode());
    }

    // Renames an unreadable index.json to "index.json.unreadable-<UTC time>" beside it; true when moved.
    bool moveUnreadableIndexAside() const;
    // Whether a side copy made by moveUnreadableIndexAside() is still there.
    bool hasUnreadableIndexAside() const;

    // Through the logger given at creation.
    void log(const QString& message) const;

private:
    std::optional<QByteArray> readIndexData(QString* error) const;
    QString writeIndexData(const QByteArray& data) const;
    void logIndexLoadFailure(const QString& error) const;
    void logSkippedEntries(int skipped, const QString& firstReason) const;

    QString m_root;
    // The root is opened as m_base followed (as the user set it up), then m_own without following links.
    QString m_base;
    QStringList m_own;
    QStringList m_subdirectories;
    Logger m_logger;
};
