#pragma once

class QCoreApplication;

// Qt's own dialogs and widgets (the file dialog, the colour dialog, the editing menus of text fields) in the
// language of our own texts: Qt's translation of its base library, as the system installs it beside Qt
// (Debian's qt6-translations-l10n), is loaded when our texts are Chinese. Without that package they stay English
// and the log says so once.
namespace QtDialogTranslations {

void install(QCoreApplication& application);

}  // namespace QtDialogTranslations
