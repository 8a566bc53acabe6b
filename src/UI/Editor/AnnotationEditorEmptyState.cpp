/*
 * Builds a static column of symbol, title and hint in the constructor, with no state kept
 * afterwards.
 */
#include "UI/Editor/AnnotationEditorEmptyState.h"

#include "UI/Editor/AnnotationEditorSymbols.h"
#include "Utilities/L10n.h"

#include <QLabel>
#include <QVBoxLayout>

AnnotationEditorEmptyState::AnnotationEditorEmptyState(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("emptyState"));
    setMinimumSize(960, 300);
    auto* layout = new QVBoxLayout(this);
    // This stretch and the one at the end share the spare height, which keeps the block vertically
    // centred.
    layout->addStretch();
    auto* symbol = new QLabel(this);
    // The colour and pixel ratio are read once here, so the pixmap does not follow a later palette
    // or screen change.
    symbol->setPixmap(AnnotationEditorSymbols::pixmap(QStringLiteral("photo"), 48, palette().color(QPalette::PlaceholderText),
                                                      devicePixelRatioF()));
    symbol->setAlignment(Qt::AlignCenter);
    auto* title = new QLabel(L10n::tr("No Screenshot Selected"), this);
    title->setObjectName(QStringLiteral("emptyTitle"));
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    auto* description = new QLabel(L10n::tr("Capture or choose an image to start annotating."), this);
    description->setAlignment(Qt::AlignCenter);
    // Disabled merely to get the palette's dimmer text colour.
    description->setEnabled(false);
    layout->addWidget(symbol);
    layout->addWidget(title);
    layout->addWidget(description);
    layout->addStretch();
}
