#pragma once

#include <QFileIconProvider>

class QFileDialog;

// Icons and type names for Qt's own file dialog taken from file names alone. Qt's default provider reads a file's
// first bytes to tell its type when the name does not, and the dialog asks it on the main thread for each path the
// user types: a file whose read never returns (/proc/kmsg, a pipe's peer, a stalled network mount) would freeze the
// whole application. This one never opens a file. Stateless: one instance serves every dialog, from any thread.
class NameOnlyFileIconProvider : public QFileIconProvider
{
public:
    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;

    // Gives `dialog` the shared instance (it outlives every dialog).
    static void applyTo(QFileDialog* dialog);
};
