#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QString>

class QThreadPool;

// The files of recordings: where new ones go, what they are called, and copying one without ever leaving a
// half-written destination.
namespace RecordingExportManager {

// The user's Desktop folder, made when missing. Throws RecordingError::destinationUnavailable when the system
// names none or it cannot be made.
QString defaultRecordingDirectory();
// "Recording 2025-03-04 at 09.05.07.mov" for that local time, with the word and the date format localised. Not
// made unique: two recordings started within one second get the same name.
QString generateFilename(const QDateTime& date);

// Copies `source` to `destination` on `pool` (see copySafelySynchronously) and returns what it returns; its
// failure is thrown here.
QCoro::Task<QString> copySafely(QThreadPool& pool, QString source, QString destination);
// Copies through a hidden file beside the destination (".<name>.vellumix-<pid>-<random>") which then replaces it or
// takes its name, so the destination keeps its old contents or gets the whole copy; the hidden file never
// stays. When both paths name the same file (the same path, a hard link, a link) nothing is copied and
// `source` comes back; otherwise `destination` does. Throws std::system_error with the system's reason.
QString copySafelySynchronously(const QString& source, const QString& destination);
// Whether both paths exist and name the same file (same device and inode).
bool identifySameFile(const QString& a, const QString& b);

}  // namespace RecordingExportManager
