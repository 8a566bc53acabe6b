/*
 * Shows a tinted symbol beside a caption that tells whether scroll input can be sent. setTrusted()
 * sets both together, so they cannot disagree.
 */
#include "UI/Settings/AccessibilityStatusRow.h"

#include "UI/Overlay/SymbolImage.h"
#include "UI/Settings/SettingsStyle.h"
#include "Utilities/L10n.h"

#include <QHBoxLayout>
#include <QLabel>

AccessibilityStatusRow::AccessibilityStatusRow(QWidget* parent)
    : QWidget(parent)
    , m_icon(new QLabel(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_text = SettingsStyle::caption(QString(), this);
    // Aligned to the top, so the symbol stays beside the first line when the text is taller.
    layout->addWidget(m_icon, 0, Qt::AlignTop);
    layout->addWidget(m_text, 1);
    // Needs both labels to exist, and shows the available state until a caller says otherwise.
    setTrusted(true);
}

void AccessibilityStatusRow::setTrusted(bool trusted)
{
    const QColor tint = trusted ? QColor(0x34, 0xc7, 0x59) : QColor(0xff, 0x95, 0x00);
    const QString symbol = trusted ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("exclamationmark.triangle.fill");
    // The tint is part of the pixmap, so each change renders a new one.
    m_icon->setPixmap(SymbolImage::pixmap(symbol, 14, tint, devicePixelRatioF()));
    m_text->setText(trusted ? L10n::tr("Scroll input available")
                            : L10n::tr("Auto-scroll cannot send scroll input on this desktop (no XTEST extension, "
                                       "or no remote desktop portal), so scroll by hand."));
}
