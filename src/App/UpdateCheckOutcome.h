#pragma once

#include <QString>
#include <QUrl>

// What a check the person asked for found, and how the update window words it. The window only shows; its page
// button opens `page` in the browser (nothing is ever downloaded or run by the application).
struct UpdateCheckOutcome
{
    enum class Kind { updateFound, upToDate, failed };

    Kind kind = Kind::failed;
    QString currentVersion;
    QString foundVersion;  // updateFound only
    QUrl page;             // updateFound only: an https:// page

    QString windowTitle() const;
    QString headline() const;
    QString detail() const;
    bool offersPage() const { return kind == Kind::updateFound; }
};
