/*
 * Builds a static, centred column of a symbol, a title and a hint, coloured and sized from the
 * widget's own palette and font.
 */
#include "UI/VideoEditor/VideoEditorPlaceholder.h"

#include "UI/Editor/AnnotationEditorSymbols.h"
#include "Utilities/L10n.h"

#include <QLabel>
#include <QVBoxLayout>

VideoEditorPlaceholder::VideoEditorPlaceholder(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("videoEditorPlaceholder"));
    setMinimumSize(920, 720);
    auto* layout = new QVBoxLayout(this);
    // This stretch and the equal one at the end share the spare height, which keeps the three
    // labels in the middle.
    layout->addStretch();
    auto* symbol = new QLabel(this);
    symbol->setPixmap(AnnotationEditorSymbols::pixmap(QStringLiteral("video"), 48,
                                                      palette().color(QPalette::PlaceholderText), devicePixelRatioF()));
    symbol->setAlignment(Qt::AlignCenter);
    auto* title = new QLabel(L10n::tr("No Video Selected"), this);
    QFont titleFont = title->font();
    // Scales with the font in use: 10 points become 15.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    auto* description = new QLabel(L10n::tr("Finish a screen recording and choose Edit from the thumbnail."), this);
    description->setAlignment(Qt::AlignCenter);
    // Disabled only for the muted text colour; a label takes no input here.
    description->setEnabled(false);
    layout->addWidget(symbol);
    layout->addWidget(title);
    layout->addWidget(description);
    layout->addStretch();
}
