#pragma once

#include "Utilities/LocalizedError.h"

#include <QString>

// A folder of the history or the pins that is refused because it is a link or belongs to someone else: nothing is
// read, written or deleted there.
class StorageFolderError : public LocalizedError
{
public:
    explicit StorageFolderError(QString path) : m_path(std::move(path)) {}

    const QString& path() const { return m_path; }
    QString errorDescription() const override;
    // The same text for a folder path.
    static QString describe(const QString& path);

private:
    QString m_path;
};
