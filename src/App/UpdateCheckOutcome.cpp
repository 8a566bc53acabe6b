/*
 * Picks the update window's texts from the kind of outcome and fills in the version numbers. The
 * found version is used only for updateFound; the other two kinds share one neutral title.
 */
#include "App/UpdateCheckOutcome.h"

#include "Utilities/L10n.h"

QString UpdateCheckOutcome::windowTitle() const
{
    // The found version in the title too: it is what the window is about.
    return kind == Kind::updateFound ? L10n::tr("Vellumix %1 Is Available", {foundVersion})
                                     : L10n::tr("Software Update");
}

QString UpdateCheckOutcome::headline() const
{
    switch (kind) {
    case Kind::updateFound:
        return L10n::tr("A new version of Vellumix is available.");
    case Kind::upToDate:
        return L10n::tr("Vellumix is up to date.");
    // A failure leaves the switch for the final return, which is therefore also the answer for a
    // default-constructed outcome.
    case Kind::failed:
        break;
    }
    return L10n::tr("The update check failed.");
}

QString UpdateCheckOutcome::detail() const
{
    switch (kind) {
    case Kind::updateFound:
        return L10n::tr("Vellumix %1 is out; you have %2. Its download page opens in your browser.",
                        {foundVersion, currentVersion});
    case Kind::upToDate:
        return L10n::tr("You have version %1, and the update feed names no newer one.", {currentVersion});
    case Kind::failed:
        break;
    }
    return L10n::tr("The update feed could not be read. Please try again later.");
}
