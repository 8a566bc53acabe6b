/*
 * Shows a notice in a message box that is built on the first show and reused afterwards. Closing
 * the box only hides it, so a later show brings the same one back, and the notice deletes it at
 * the end.
 */
#include "UI/UnavailableFeatureNotice.h"

#include "Utilities/L10n.h"

#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace {

// QMessageBox sizes itself to its texts; without a floor the window manager cuts the title short.
constexpr int noticeMinimumWidth = 440;

}  // namespace

UnavailableFeatureNotice::UnavailableFeatureNotice(QString title, QString message)
    : m_title(std::move(title))
    , m_message(std::move(message))
{
}

UnavailableFeatureNotice::~UnavailableFeatureNotice()
{
    // The box has no parent to delete it. If it is already gone, the QPointer is null and the
    // delete does nothing.
    delete m_window;
}

void UnavailableFeatureNotice::show()
{
    if (!m_window) {
        m_window = new QMessageBox(QMessageBox::Information, m_title, m_title, QMessageBox::Ok);
        m_window->setInformativeText(m_message);
        m_window->setWindowModality(Qt::NonModal);
        // That the box lays itself out in a grid is Qt's internal choice; if the cast fails, the
        // notice still works and only loses its minimum width.
        if (auto* grid = qobject_cast<QGridLayout*>(m_window->layout())) {
            // An item of no height in a new row below the others, spanning all columns, widens the
            // box without moving its contents.
            grid->addItem(new QSpacerItem(noticeMinimumWidth, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                          grid->rowCount(), 0, 1, grid->columnCount());
        }
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

std::unique_ptr<UnavailableFeatureNotice> UnavailableFeatureNotice::settingsWindow()
{
    return std::make_unique<UnavailableFeatureNotice>(
        L10n::tr("Settings Not Available Yet"), L10n::tr("The settings window is not part of this version of Vellumix yet."));
}

std::unique_ptr<UnavailableFeatureNotice> UnavailableFeatureNotice::videoEditing()
{
    return std::make_unique<UnavailableFeatureNotice>(
        L10n::tr("Video Editing Not Available Yet"), L10n::tr("Editing recordings is not part of this version of Vellumix yet."));
}
