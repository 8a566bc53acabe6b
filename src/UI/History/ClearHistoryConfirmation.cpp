/*
 * Builds a message box with two buttons, opens it without waiting, and leaves the clearing to a
 * handler that runs when a button is clicked.
 */
#include "UI/History/ClearHistoryConfirmation.h"

#include "History/CaptureHistoryStore.h"
#include "UI/AlertPresenter.h"
#include "Utilities/L10n.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace ClearHistoryConfirmation {

QMessageBox* present(QWidget* parent, CaptureHistoryStore& store)
{
    auto* dialog = new QMessageBox(parent);
    dialog->setObjectName(QStringLiteral("clearHistoryConfirmation"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setIcon(QMessageBox::Warning);
    dialog->setWindowTitle(L10n::tr("Clear Capture History?"));
    dialog->setText(L10n::tr("Clear Capture History?"));
    dialog->setInformativeText(L10n::tr("This permanently deletes every saved history item, including pinned items."));
    AlertPresenter::keepTitleVisible(dialog);
    QPushButton* clear = dialog->addButton(L10n::tr("Clear History"), QMessageBox::DestructiveRole);
    clear->setObjectName(QStringLiteral("clearHistoryButton"));
    QPushButton* cancel = dialog->addButton(L10n::tr("Cancel"), QMessageBox::RejectRole);
    // Both Enter on the freshly opened dialog and Escape lead to Cancel, so a stray key press
    // deletes nothing.
    dialog->setDefaultButton(cancel);
    dialog->setEscapeButton(cancel);
    // The dialog stays open after this function returns, and the store may be destroyed meanwhile;
    // the guarded pointer then reads null and the click does nothing.
    QPointer<CaptureHistoryStore> target(&store);
    QObject::connect(dialog, &QMessageBox::buttonClicked, dialog, [clear, target](QAbstractButton* button) {
        if (button == clear && target)
            target->clearAll();
    });
    // Without a parent there is no window to block, so the whole application is blocked instead.
    dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    dialog->open();
    return dialog;
}

}  // namespace ClearHistoryConfirmation
