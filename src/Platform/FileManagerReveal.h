#pragma once

#include <QCoroTask>
#include <QString>

// Shows a file selected in the user's file manager: org.freedesktop.FileManager1.ShowItems on the session bus,
// or, where no file manager answers it, the containing folder opened with the desktop's default handler.
namespace FileManagerReveal {

enum class Outcome { shownByFileManager, openedFolder, failed };

QCoro::Task<Outcome> reveal(QString path);

// Opens `folder` with the desktop's handler for folders: xdg-open where it is installed, whose exit status says
// whether a handler took it (one still running after a while is a file manager that stays in the foreground:
// taken), else Qt's desktop services. False when nothing opened it.
QCoro::Task<bool> openFolder(QString folder);

}  // namespace FileManagerReveal
