/*
 * Runs a window with a list of tabs on the left and one pane at a time on the right. m_navigation
 * holds which tab is shown and the back and forward history; clicks in the list, selectTab(), the
 * arrow buttons and the shortcuts change it first and then call showNavigation(). That method
 * brings the list, the buttons, the title and the pane in line with it, so no other place switches
 * panes. Panes come from the factory passed to the constructor and are destroyed when another tab
 * takes their place.
 */
#include "UI/Settings/SettingsWindow.h"

#include "App/AppVersionString.h"
#include "App/SettingsSidebarLayout.h"
#include "UI/Settings/SettingsSidebarDelegate.h"
#include "UI/Tray/MenuSymbols.h"
#include "Utilities/L10n.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

using Delegate = SettingsSidebarDelegate;

namespace SettingsWindowIcons {

// Kept for the life of the process: each icon renders its SVG once, not at every opening of the window.
const QIcon& icon(const QString& name)
{
    // The returned reference points into this hash, which may move its entries when it grows, so
    // use or copy the icon before asking for another name.
    static QHash<QString, QIcon> icons;
    auto found = icons.find(name);
    if (found == icons.end())
        found = icons.insert(name, name == QLatin1String("vellumix") ? QIcon(QStringLiteral(":/icons/vellumix.svg"))
                                                                    : MenuSymbols::icon(name));
    return *found;
}

}  // namespace SettingsWindowIcons

SettingsWindow::SettingsWindow(SettingsTab initialTab, PaneFactory makePane, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_navigation(initialTab)
    , m_makePane(std::move(makePane))
{
    setObjectName(QStringLiteral("settingsWindow"));
    // Closing destroys the window, so it must be created with new, and its owner must not use a
    // plain pointer to it afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(L10n::tr("Settings"));
    setWindowIcon(SettingsWindowIcons::icon(QStringLiteral("vellumix")));
    setMinimumSize(660, 520);
    resize(720, 560);

    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);

    m_sidebar = new QListWidget(this);
    m_sidebar->setObjectName(QStringLiteral("settingsSidebar"));
    m_sidebar->setAccessibleName(L10n::tr("Settings"));
    m_sidebar->setFixedWidth(sidebarWidth);
    m_sidebar->setItemDelegate(new SettingsSidebarDelegate(m_sidebar));
    m_sidebar->setFrameShape(QFrame::NoFrame);
    m_sidebar->setIconSize(QSize(18, 18));
    m_sidebar->setBackgroundRole(QPalette::Window);
    columns->addWidget(m_sidebar);
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::VLine);
    rule->setFrameShadow(QFrame::Sunken);
    columns->addWidget(rule);

    auto* detail = new QVBoxLayout;
    detail->setContentsMargins(0, 0, 0, 0);
    detail->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 6, 12, 6);
    bar->setSpacing(2);
    m_back = new QToolButton(this);
    m_forward = new QToolButton(this);
    m_back->setObjectName(QStringLiteral("settingsBackButton"));
    m_forward->setObjectName(QStringLiteral("settingsForwardButton"));
    m_back->setIcon(SettingsWindowIcons::icon(QStringLiteral("chevron.left")));
    m_forward->setIcon(SettingsWindowIcons::icon(QStringLiteral("chevron.right")));
    m_back->setAccessibleName(L10n::tr("Back"));
    m_forward->setAccessibleName(L10n::tr("Forward"));
    m_back->setAutoRaise(true);
    m_forward->setAutoRaise(true);
    // Keyboard users step with Alt+Left and Alt+Right; Tab goes from the sidebar straight into the pane.
    m_back->setFocusPolicy(Qt::NoFocus);
    m_forward->setFocusPolicy(Qt::NoFocus);
    m_back->setAccessibleDescription(QKeySequence(Qt::AltModifier | Qt::Key_Left).toString(QKeySequence::NativeText));
    m_forward->setAccessibleDescription(QKeySequence(Qt::AltModifier | Qt::Key_Right).toString(QKeySequence::NativeText));
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("settingsPaneTitle"));
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.15);
    m_title->setFont(titleFont);
    bar->addWidget(m_back);
    bar->addWidget(m_forward);
    bar->addSpacing(8);
    bar->addWidget(m_title, 1);
    detail->addLayout(bar);
    auto* barRule = new QFrame(this);
    barRule->setFrameShape(QFrame::HLine);
    barRule->setFrameShadow(QFrame::Sunken);
    detail->addWidget(barRule);
    m_detail = new QScrollArea(this);
    // The pane takes the width of the viewport, which lets its wrapping captions break to fit.
    m_detail->setWidgetResizable(true);
    m_detail->setFrameShape(QFrame::NoFrame);
    m_detail->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_detail->setFocusPolicy(Qt::NoFocus);
    detail->addWidget(m_detail, 1);
    columns->addLayout(detail, 1);

    connect(m_back, &QToolButton::clicked, this, &SettingsWindow::goBack);
    connect(m_forward, &QToolButton::clicked, this, &SettingsWindow::goForward);
    auto* back = new QShortcut(QKeySequence(Qt::AltModifier | Qt::Key_Left), this);
    auto* forward = new QShortcut(QKeySequence(Qt::AltModifier | Qt::Key_Right), this);
    connect(back, &QShortcut::activated, this, &SettingsWindow::goBack);
    connect(forward, &QShortcut::activated, this, &SettingsWindow::goForward);
    auto* close = new QShortcut(QKeySequence::Close, this);
    connect(close, &QShortcut::activated, this, &QWidget::close);

    // The order matters: rows are added before the signal is connected, so filling the list cannot
    // count as a choice of tab. showNavigation() then selects the first row to show and makes its
    // pane.
    buildSidebar();
    connect(m_sidebar, &QListWidget::currentItemChanged, this, &SettingsWindow::sidebarChanged);
    showNavigation();

}

SettingsWindow::~SettingsWindow() = default;

void SettingsWindow::buildSidebar()
{
    for (const SettingsSidebarLayout::Section& section : SettingsSidebarLayout::sections()) {
        auto* header = new QListWidgetItem(L10n::translated(QString::fromUtf8(section.title)), m_sidebar);
        header->setData(Delegate::KindRole, Delegate::sectionRow);
        // Without flags the row is neither enabled nor selectable, so mouse and keyboard cannot
        // make it the chosen tab.
        header->setFlags(Qt::NoItemFlags);
        for (const SettingsTab tab : section.tabs) {
            auto* row = new QListWidgetItem(SettingsWindowIcons::icon(SettingsSidebarLayout::symbolName(tab)),
                                            L10n::translated(QString::fromUtf8(SettingsSidebarLayout::title(tab))),
                                            m_sidebar);
            row->setData(Delegate::KindRole, Delegate::tabRow);
            // Stored as a plain int; sidebarChanged() casts it back, and the searches in
            // setUpdateAvailable() and showNavigation() compare against it.
            row->setData(Delegate::TabRole, int(SettingsTab::Value(tab)));
        }
    }
    auto* footer = new QListWidgetItem(AppVersionString::display(), m_sidebar);
    footer->setData(Delegate::KindRole, Delegate::footerRow);
    footer->setFlags(Qt::NoItemFlags);
}

// Handles a row chosen by the person. Changes made by showNavigation() itself, a cleared current
// item (null) and rows that are not tabs are ignored, since their data names no tab.
void SettingsWindow::sidebarChanged(QListWidgetItem* item)
{
    if (m_syncingSidebar || !item || item->data(Delegate::KindRole).toInt() != Delegate::tabRow)
        return;
    m_navigation.select(SettingsTab(SettingsTab::Value(item->data(Delegate::TabRole).toInt())));
    showNavigation();
}

// Entry point for code that wants a certain tab. Unlike a click in the list, it also moves the
// keyboard focus.
void SettingsWindow::selectTab(SettingsTab tab)
{
    m_navigation.select(tab);
    showNavigation();
    // The keyboard starts at the tab's row, as in a window just opened: Tab goes into the pane from there.
    m_sidebar->setFocus(Qt::OtherFocusReason);
}

void SettingsWindow::goBack()
{
    // The Alt+Left shortcut stays active while the button is greyed out, so the result has to be
    // checked here: with nothing to go back to, the view is left alone.
    if (m_navigation.goBack())
        showNavigation();
}

void SettingsWindow::goForward()
{
    if (m_navigation.goForward())
        showNavigation();
}

// Finds the row by its tab, since its position depends on the sidebar's sections. The mark is just
// item data; the delegate reads it when painting and draws the dot.
void SettingsWindow::setUpdateAvailable(bool available)
{
    for (int row = 0; row < m_sidebar->count(); ++row) {
        QListWidgetItem* item = m_sidebar->item(row);
        if (item->data(Delegate::KindRole).toInt() == Delegate::tabRow
            && item->data(Delegate::TabRole).toInt() == SettingsTab::about) {
            item->setData(Delegate::MarkedRole, available);
            item->setToolTip(available ? L10n::tr("Update Available") : QString());
        }
    }
}

// Brings the window in line with m_navigation and never changes it, so it can be called after any
// move, even one that ends on the same tab.
void SettingsWindow::showNavigation()
{
    const SettingsTab shown = m_navigation.shownTab();
    {
        // Moving the row to match is not a visit.
        const QSignalBlocker quiet(m_sidebar);
        // The blocker silences the list's own signals, and the flag makes sidebarChanged() return
        // early should it still be called. Without them, selecting the row after a step back would
        // be recorded as a new visit.
        m_syncingSidebar = true;
        for (int row = 0; row < m_sidebar->count(); ++row) {
            QListWidgetItem* item = m_sidebar->item(row);
            // shownTab() gives a tab even when selectedTab() is empty; in that case the current
            // row stays as it is.
            if (m_navigation.selectedTab() && item->data(Delegate::KindRole).toInt() == Delegate::tabRow
                && item->data(Delegate::TabRole).toInt() == shown)
                m_sidebar->setCurrentItem(item);
        }
        m_syncingSidebar = false;
    }
    m_back->setEnabled(m_navigation.canGoBack());
    m_forward->setEnabled(m_navigation.canGoForward());
    m_title->setText(L10n::translated(QString::fromUtf8(SettingsSidebarLayout::title(shown))));
    // The pane already belongs to this tab, so it is kept along with its scroll position and
    // focus.
    if (m_paneTab == shown && m_pane)
        return;
    // The factory may be empty or return null. A blank widget then stands in, so title and history
    // keep working.
    QWidget* pane = m_makePane ? m_makePane(shown) : nullptr;
    if (!pane)
        pane = new QWidget;
    pane->setObjectName(shown.rawValue() + QStringLiteral("Pane"));
    // takeWidget() hands the old pane back to the caller, who must delete it; on the first run it
    // is null, which delete accepts. The scroll area then owns the new pane.
    delete m_detail->takeWidget();
    m_detail->setWidget(pane);
    m_pane = pane;
    // Recorded together with m_pane, as the early return above trusts the pair to describe what is
    // on screen.
    m_paneTab = shown;
}
