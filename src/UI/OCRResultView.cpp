/*
 * Builds a fixed-size widget around one recognised text and copies that text to the clipboard. The
 * constructor stores the text before it builds anything, because the choice of body and the text
 * area read it from the member. The body is chosen once, and nothing here changes it later, so
 * another text needs another view. Copying also reads the member, so a selection in the text area
 * has no effect on it.
 */
#include "UI/OCRResultView.h"

#include "Utilities/L10n.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The theme's icon wins; the style's standard icon stands in when the theme has none of that name.
// The parent must not be null, because its style supplies the fallback.
QLabel* symbolLabel(const QString& themeName, QStyle::StandardPixmap fallback, int size, QWidget* parent)
{
    auto* label = new QLabel(parent);
    const QIcon icon = QIcon::fromTheme(themeName, parent->style()->standardIcon(fallback));
    label->setPixmap(icon.pixmap(size, size));
    return label;
}

}  // namespace

OCRResultView::OCRResultView(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
{
    setObjectName(QStringLiteral("ocrResultView"));
    setFixedSize(500, 400);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    layout->setContentsMargins(16, 16, 16, 16);
    // makeHeader() also sets m_copyAllButton, so copyAllButton() is null until this call has run.
    layout->addWidget(makeHeader());
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    layout->addWidget(divider);
    // Blanks are text too: only a truly empty result shows the empty state.
    layout->addWidget(m_text.isEmpty() ? makeEmptyState() : makeTextArea(), 1);
}

QWidget* OCRResultView::makeHeader()
{
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(symbolLabel(QStringLiteral("edit-find"), QStyle::SP_FileDialogContentsView, 22, header));
    auto* title = new QLabel(L10n::tr("Recognized Text"), header);
    title->setObjectName(QStringLiteral("headline"));
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    row->addWidget(title);
    row->addStretch(1);
    m_copyAllButton = new QPushButton(L10n::tr("Copy All"), header);
    m_copyAllButton->setObjectName(QStringLiteral("copyAll"));
    // With the view as context, the connection ends when the view is destroyed, so the captured
    // pointer cannot outlive it.
    connect(m_copyAllButton, &QPushButton::clicked, this, [this] { copyAll(); });
    row->addWidget(m_copyAllButton);
    return header;
}

QWidget* OCRResultView::makeTextArea()
{
    auto* area = new QPlainTextEdit(this);
    area->setObjectName(QStringLiteral("recognizedText"));
    area->setReadOnly(true);
    // This must follow setReadOnly(), which sets interaction flags of its own and would replace
    // these, keyboard selection included.
    area->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    area->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->setFrameShape(QFrame::NoFrame);
    area->document()->setDocumentMargin(8);
    area->setStyleSheet(QStringLiteral("QPlainTextEdit#recognizedText { background: palette(base); border-radius: 6px; }"));
    // Set as plain text, so characters that look like markup are shown as they were recognised.
    area->setPlainText(m_text);
    return area;
}

QWidget* OCRResultView::makeEmptyState()
{
    auto* empty = new QWidget(this);
    empty->setObjectName(QStringLiteral("emptyState"));
    auto* column = new QVBoxLayout(empty);
    // This stretch and the one at the end share the spare height equally, which keeps the message
    // in the middle.
    column->addStretch(1);
    auto* symbol = symbolLabel(QStringLiteral("edit-find"), QStyle::SP_MessageBoxInformation, 48, empty);
    symbol->setAlignment(Qt::AlignCenter);
    column->addWidget(symbol);
    auto* title = new QLabel(L10n::tr("No Text Found"), empty);
    title->setObjectName(QStringLiteral("emptyTitle"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    // A 10-point label font becomes 14 points.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto* description = new QLabel(L10n::tr("No text was recognized in the screenshot."), empty);
    description->setObjectName(QStringLiteral("emptyDescription"));
    description->setAlignment(Qt::AlignCenter);
    description->setWordWrap(true);
    description->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(description);
    column->addStretch(1);
    return empty;
}

void OCRResultView::copyAll() const
{
    // setText replaces every format the clipboard held (an image copied before is gone).
    QApplication::clipboard()->setText(m_text, QClipboard::Clipboard);
}
