/*
 * Loads Qt's own Simplified Chinese texts into the application when the program's texts are
 * Chinese, and otherwise leaves Qt's defaults.
 */
#include "UI/QtDialogTranslations.h"

#include "Platform/LogCategories.h"
#include "Utilities/L10n.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace QtDialogTranslations {

void install(QCoreApplication& application)
{
    if (!L10n::prefersChinese())
        return;
    // Our Chinese texts are Simplified Chinese: Qt's own follow them, whatever the region.
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The application owns the translator, which must stay alive while installed;
    // installTranslator itself takes no ownership.
    auto* translator = new QTranslator(&application);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), folder)) {
        qCWarning(lcApp) << "Qt's Chinese translation is not installed in" << folder
                         << "(package qt6-translations-l10n): Qt's dialogs stay English";
        delete translator;
        return;
    }
    QCoreApplication::installTranslator(translator);
}

}  // namespace QtDialogTranslations
