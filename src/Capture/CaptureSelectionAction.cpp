/*
 * Gives each toolbar action its raw text, its localised title, its symbol name and whether it
 * needs the selected pixels, all derived from the one enum value. Parsing has no table of its own:
 * it compares the input with rawValue() for each entry of allCases(). A new action therefore needs
 * a place in that list as well as in the three switches.
 */
#include "Capture/CaptureSelectionAction.h"

#include "Utilities/L10n.h"

QList<CaptureSelectionAction> CaptureSelectionAction::allCases()
{
    return {capture, copy, annotate, ocr, scrolling, timer, fullScreen, window, record, cancel};
}

// Unknown or empty text gives nothing instead of a default action, so the caller has to decide
// what happens then.
std::optional<CaptureSelectionAction> CaptureSelectionAction::fromRawValue(const QString& rawValue)
{
    for (CaptureSelectionAction action : allCases()) {
        if (action.rawValue() == rawValue)
            return action;
    }
    return std::nullopt;
}

QString CaptureSelectionAction::rawValue() const
{
    // There is no default case, so compilers can warn when an enumerator is missing; the return
    // after the switch serves only a value outside the enum.
    switch (m_value) {
    case capture: return QStringLiteral("capture");
    case copy: return QStringLiteral("copy");
    case annotate: return QStringLiteral("annotate");
    case ocr: return QStringLiteral("ocr");
    case scrolling: return QStringLiteral("scrolling");
    case timer: return QStringLiteral("timer");
    case fullScreen: return QStringLiteral("fullScreen");
    case window: return QStringLiteral("window");
    case record: return QStringLiteral("record");
    case cancel: return QStringLiteral("cancel");
    }
    return {};
}

// For display only: the text depends on the language, so store or compare rawValue() instead.
QString CaptureSelectionAction::title() const
{
    switch (m_value) {
    case capture: return L10n::tr("Capture Area");
    case copy: return L10n::tr("Copy");
    case annotate: return L10n::tr("Annotate");
    case ocr: return L10n::tr("OCR");
    case scrolling: return L10n::tr("Capture Scrolling Content");
    case timer: return L10n::tr("Timer");
    case fullScreen: return L10n::tr("Capture Full Screen");
    case window: return L10n::tr("Capture Window");
    case record: return L10n::tr("Recording");
    case cancel: return L10n::tr("Cancel");
    }
    return {};
}

QString CaptureSelectionAction::symbolName() const
{
    switch (m_value) {
    case capture: return QStringLiteral("viewfinder.rectangular");
    case copy: return QStringLiteral("doc.on.doc");
    case annotate: return QStringLiteral("pencil.tip");
    case ocr: return QStringLiteral("text.viewfinder");
    case scrolling: return QStringLiteral("digitalcrown.arrow.counterclockwise");
    case timer: return QStringLiteral("timer");
    case fullScreen: return QStringLiteral("desktopcomputer");
    case window: return QStringLiteral("macwindow");
    case record: return QStringLiteral("video");
    case cancel: return QStringLiteral("xmark");
    }
    return {};
}

// Only the listed actions answer yes, so a new one counts as making no image until it is added
// here.
bool CaptureSelectionAction::producesImage() const
{
    return m_value == capture || m_value == copy || m_value == annotate || m_value == ocr;
}
