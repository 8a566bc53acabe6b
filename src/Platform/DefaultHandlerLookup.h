#pragma once

#include <QCoroTask>
#include <QString>

// Whether the desktop names a program for a file's type, asked the way xdg-open finds one (xdg-mime, which reads
// the desktop's MIME associations and the programs' entries). Without one, xdg-open goes on through every
// fallback it knows (mailcap, mimeopen, a list of web browsers) before it gives up, which takes seconds.
namespace DefaultHandlerLookup {

// True only when the desktop answers that no program is set for the type of `path`; false when one is, and when
// the desktop cannot be asked (no xdg-mime, no answer), so that opening the file is still tried.
QCoro::Task<bool> noProgramFor(QString path);

}  // namespace DefaultHandlerLookup
