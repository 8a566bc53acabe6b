#pragma once

#include <QCoroTask>
#include <QString>

// Shows a file selected in the user's file manager: org.freedesktop.FileManager1.ShowItems on the session bus,
// or, where no file manager answers it, the containing folder opened with the desktop's default handler.
namespace FileManagerReveal {

enum class Outcome { shownByFileManager, openedFolder, failed };

QCoro::Task<Outcome> reveal(QString path);

}  // namespace FileManagerReveal
