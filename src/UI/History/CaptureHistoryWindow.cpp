/*
 * Frames the history grid with a toolbar for pausing and clearing, and puts a placeholder in its
 * place while the model is empty. The constructor builds the toolbar, both pages and the close
 * shortcut, then calls refresh, which runs again whenever the model reports a change and takes
 * titles, symbols and enabled states from it. Size and position come from the defaults when the
 * window is built and go back there when it closes.
 */
#include "UI/History/CaptureHistoryWindow.h"

#include "Platform/UserDefaults.h"
#include "History/CaptureHistoryWindowModel.h"
#include "UI/History/CaptureHistoryGridView.h"
#include "UI/History/ClearHistoryConfirmation.h"
#include "UI/History/HistorySymbols.h"
#include "Utilities/L10n.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

CaptureHistoryWindow::CaptureHistoryWindow(CaptureHistoryWindowModel& model, CaptureHistoryActions actions,
                                           UserDefaults& defaults, QWidget* parent)
    : QMainWindow(parent)
    , m_model(model)
    , m_defaults(defaults)
{
    setObjectName(QStringLiteral("captureHistoryWindow"));
    // Closing deletes the window, so a plain pointer to it is invalid afterwards and showing the
    // history again takes a new window.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(L10n::tr("Capture History"));
    setMinimumSize(720, 520);

    auto* toolbar = addToolBar(QStringLiteral("history"));
    toolbar->setObjectName(QStringLiteral("historyToolbar"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolbar->setIconSize(QSize(18, 18));
    // A main window offers this action in its own context menu. Hidden here, and with that menu
    // turned off below, the toolbar cannot be switched away together with Pause and Clear.
    toolbar->toggleViewAction()->setVisible(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    // An empty widget that takes all spare width and so pushes the actions after it to the far end
    // of the toolbar.
    auto* spacer = new QWidget(toolbar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar->addWidget(spacer);
    // Starts without text or icon; the refresh at the end of the constructor supplies both.
    m_pauseAction = toolbar->addAction(QString());
    m_pauseAction->setObjectName(QStringLiteral("pauseHistory"));
    connect(m_pauseAction, &QAction::triggered, &m_model, &CaptureHistoryWindowModel::togglePause);
    m_clearAction = toolbar->addAction(HistorySymbols::icon(QStringLiteral("trash"), palette().color(QPalette::WindowText)),
                                       L10n::tr("Clear History"));
    m_clearAction->setObjectName(QStringLiteral("clearHistory"));
    m_clearAction->setToolTip(L10n::tr("Clear History"));
    m_clearAction->setProperty("symbolName", QStringLiteral("trash"));
    connect(m_clearAction, &QAction::triggered, this, [this] { ClearHistoryConfirmation::present(this, m_model.store()); });

    m_content = new QStackedWidget(this);
    m_placeholder = makePlaceholder();
    // `actions` is moved from here and must not be used further down.
    m_grid = new CaptureHistoryGridView(model.store(), model.preferences(), std::move(actions), m_content);
    m_content->addWidget(m_placeholder);
    m_content->addWidget(m_grid);
    setCentralWidget(m_content);

    // Ctrl+W (the desktop's Close keys) closes the window, as in any other window.
    auto* closeAction = new QAction(this);
    closeAction->setObjectName(QStringLiteral("closeHistoryWindow"));
    closeAction->setShortcuts(QKeySequence::Close);
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
    // A shortcut works only once its action belongs to a widget; creating the action with the
    // window as parent is not enough.
    addAction(closeAction);

    connect(&m_model, &CaptureHistoryWindowModel::changed, this, &CaptureHistoryWindow::refresh);
    // The signal tells of later changes, so the first state is read by hand.
    refresh();
    restoreFrame();
}

CaptureHistoryWindow::~CaptureHistoryWindow() = default;

// The stretches at the top and bottom share the spare height equally, which keeps symbol and texts
// in the middle at any window size.
QWidget* CaptureHistoryWindow::makePlaceholder()
{
    auto* placeholder = new QWidget(this);
    placeholder->setObjectName(QStringLiteral("historyPlaceholder"));
    auto* column = new QVBoxLayout(placeholder);
    column->setSpacing(8);
    column->addStretch(1);
    const QColor secondary = palette().color(QPalette::PlaceholderText);
    auto* symbol = new QLabel(placeholder);
    symbol->setPixmap(HistorySymbols::icon(QStringLiteral("clock.arrow.circlepath"), secondary).pixmap(QSize(44, 44), devicePixelRatioF()));
    symbol->setProperty("symbolName", QStringLiteral("clock.arrow.circlepath"));
    symbol->setAlignment(Qt::AlignCenter);
    auto* title = new QLabel(L10n::tr("No Capture History"), placeholder);
    title->setObjectName(QStringLiteral("placeholderTitle"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    auto* description = new QLabel(L10n::tr("New screenshots will appear here."), placeholder);
    QPalette muted = description->palette();
    muted.setColor(QPalette::WindowText, secondary);
    description->setPalette(muted);
    description->setAlignment(Qt::AlignCenter);
    column->addWidget(symbol);
    column->addWidget(title);
    column->addWidget(description);
    column->addStretch(1);
    return placeholder;
}

bool CaptureHistoryWindow::isShowingPlaceholder() const
{
    return m_content->currentWidget() == m_placeholder;
}

// Reads the whole state from the model each time, so it may be called at any moment after the
// actions and pages exist.
void CaptureHistoryWindow::refresh()
{
    m_pauseAction->setText(m_model.pauseTitle());
    m_pauseAction->setToolTip(m_model.pauseTitle());
    m_pauseAction->setIcon(HistorySymbols::icon(m_model.pauseSymbol(), palette().color(QPalette::WindowText)));
    m_pauseAction->setProperty("symbolName", m_model.pauseSymbol());
    m_pauseAction->setEnabled(m_model.isPauseEnabled());
    m_clearAction->setEnabled(m_model.isClearEnabled());
    // Both pages live on behind each other: the grid goes on following the store while the
    // placeholder is in front.
    m_content->setCurrentWidget(m_model.isEmpty() ? m_placeholder : static_cast<QWidget*>(m_grid));
}

// Falls back to a centred window of 920 by 680 when nothing is saved yet or the saved bytes cannot
// be restored.
void CaptureHistoryWindow::restoreFrame()
{
    const QByteArray saved = m_defaults.dataForKey(frameKey);
    if (!saved.isEmpty() && restoreGeometry(saved))
        return;
    resize(920, 680);
    // Without a screen the size is still set and the position is left to the window system.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        // The available area leaves out panels and docks. In one of 1920 by 1040 at the origin,
        // the window lands at 500, 180.
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void CaptureHistoryWindow::saveFrame()
{
    // The bytes are Qt's own format, meant for restoreGeometry, and also record whether the window
    // is maximized.
    m_defaults.set(frameKey, saveGeometry());
}

void CaptureHistoryWindow::closeEvent(QCloseEvent* event)
{
    // Saved before the base class handles the event, while the window still stands where the
    // person left it.
    saveFrame();
    QMainWindow::closeEvent(event);
}
