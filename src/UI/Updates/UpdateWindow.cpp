/*
 * Builds a fixed-size dialog from its own copy of an update outcome. Whether the outcome offers a
 * page decides the buttons: either one that opens the page beside a closing one, or a single OK.
 * If the page cannot be opened, the dialog stays and shows its address instead.
 */
#include "UI/Updates/UpdateWindow.h"

#include "Platform/LogCategories.h"
#include "Utilities/L10n.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

UpdateWindow::UpdateWindow(const UpdateCheckOutcome& outcome, QWidget* parent)
    : QDialog(parent)
    , m_outcome(outcome)
{
    setObjectName(QStringLiteral("updateWindow"));
    setWindowTitle(m_outcome.windowTitle());
    // Closing this window must not count as closing the application's last one.
    setAttribute(Qt::WA_QuitOnClose, false);

    auto* icon = new QLabel(this);
    icon->setPixmap(QIcon(QStringLiteral(":/icons/vellumix.svg")).pixmap(64, 64));
    icon->setAlignment(Qt::AlignTop);

    auto* headline = new QLabel(m_outcome.headline(), this);
    headline->setObjectName(QStringLiteral("headline"));
    QFont bold = headline->font();
    bold.setBold(true);
    headline->setFont(bold);
    m_detail = new QLabel(m_outcome.detail(), this);
    m_detail->setObjectName(QStringLiteral("detail"));
    m_detail->setWordWrap(true);
    // Keeps Qt from guessing that the text is rich text and interpreting markup in it.
    m_detail->setTextFormat(Qt::PlainText);

    auto* buttons = new QDialogButtonBox(this);
    if (m_outcome.offersPage()) {
        QPushButton* open = buttons->addButton(L10n::tr("Open Download Page"), QDialogButtonBox::AcceptRole);
        open->setObjectName(QStringLiteral("openDownloadPage"));
        open->setDefault(true);
        buttons->addButton(L10n::tr("Close"), QDialogButtonBox::RejectRole);
        // Goes to openDownloadPage and not straight to accept, so that the dialog closes only
        // after the page was handed over.
        connect(buttons, &QDialogButtonBox::accepted, this, &UpdateWindow::openDownloadPage);
    } else {
        buttons->addButton(L10n::tr("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    }
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* text = new QVBoxLayout;
    text->setSpacing(8);
    text->addWidget(headline);
    text->addWidget(m_detail);
    text->addStretch(1);
    text->addWidget(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 16);
    layout->setSpacing(16);
    layout->addWidget(icon);
    layout->addLayout(text, 1);
    // A fixed size: the wrapped text sets the height for the width.
    setFixedWidth(440);
    adjustSize();
    // Fixed last, since adjustSize has to work out the height for the fixed width first.
    setFixedHeight(height());
}

void UpdateWindow::openDownloadPage()
{
    if (QDesktopServices::openUrl(m_outcome.page)) {
        accept();
        return;
    }
    // No browser could be started: the address stays on screen to be copied.
    qCWarning(lcApp) << "No browser could be started for the download page";
    m_detail->setText(L10n::tr("No browser could be started. The download page is %1", {m_outcome.page.toString()}));
    // A label's text cannot be selected by default, so the address could otherwise only be read.
    m_detail->setTextInteractionFlags(Qt::TextSelectableByMouse);
}
