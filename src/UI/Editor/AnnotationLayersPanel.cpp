/*
 * Mirrors the model's layers in a list and turns list gestures back into model calls. The model's
 * layersChanged signal rebuilds the rows through refreshRows and its selectionStateChanged signal
 * re-marks them through refreshSelection, while the menu, eye buttons, keys and drops call the
 * model. Both refreshes raise m_isRefreshing, so the list signals they cause are not taken for
 * user edits. The model keeps layers back to front and the list shows them front first, so indices
 * run opposite ways.
 */
#include "UI/Editor/AnnotationLayersPanel.h"

#include "Annotation/Layers/AnnotationLayerPlacement.h"
#include "App/Editor/AnnotationEditorModel.h"
#include "UI/Editor/AnnotationEditorSymbols.h"
#include "UI/Editor/AnnotationPanelHeader.h"
#include "Utilities/L10n.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Each row carries its layer's id under this role, so rows can be matched to layers wherever a
// drag has put them.
constexpr int idRole = Qt::UserRole + 1;

QWidget* emptyState(QWidget* parent)
{
    auto* widget = new QWidget(parent);
    auto* layout = new QVBoxLayout(widget);
    layout->addStretch();
    auto* symbol = new QLabel(widget);
    symbol->setPixmap(AnnotationEditorSymbols::pixmap(QStringLiteral("square.3.layers.3d"), 32,
                                                      widget->palette().color(QPalette::PlaceholderText),
                                                      widget->devicePixelRatioF()));
    symbol->setAlignment(Qt::AlignCenter);
    auto* title = new QLabel(L10n::tr("No layers yet"), widget);
    title->setAlignment(Qt::AlignCenter);
    auto* hint = new QLabel(L10n::tr("Draw on the canvas to add layers."), widget);
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    hint->setEnabled(false);
    layout->addWidget(symbol);
    layout->addWidget(title);
    layout->addWidget(hint);
    layout->addStretch();
    return widget;
}

}  // namespace

AnnotationLayersPanel::AnnotationLayersPanel(AnnotationEditorModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_stack(new QStackedWidget(this))
    , m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("layersPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AnnotationPanelHeader(L10n::tr("Layers"), this));
    m_list->setObjectName(QStringLiteral("layerList"));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setDragDropMode(QAbstractItemView::InternalMove);
    m_list->setDefaultDropAction(Qt::MoveAction);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->installEventFilter(this);
    // Page 0 is the empty state and page 1 the list; refreshRows switches by these indices.
    m_stack->addWidget(emptyState(this));
    m_stack->addWidget(m_list);
    layout->addWidget(m_stack, 1);

    connect(m_list, &QListWidget::itemSelectionChanged, this, &AnnotationLayersPanel::selectionEdited);
    // Queued because rowsMoved can end by clearing and rebuilding the list, which must not happen
    // while the view is still inside its own move.
    connect(m_list->model(), &QAbstractItemModel::rowsMoved, this, &AnnotationLayersPanel::rowsMoved,
            Qt::QueuedConnection);
    // A row outside the selection gets a menu for itself alone; a selected row, or a spot with no
    // row, uses the whole selection. With no ids there is no menu.
    connect(m_list, &QListWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        QSet<QUuid> ids = selectedIDs();
        if (QListWidgetItem* item = m_list->itemAt(position); item && !item->isSelected())
            ids = {item->data(idRole).toUuid()};
        if (ids.isEmpty())
            return;
        QMenu* menu = makeMenu(ids, this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // popup returns at once, so the menu has to free itself on closing; the position arrives
        // in viewport coordinates.
        menu->popup(m_list->viewport()->mapToGlobal(position));
    });
    connect(&m_model, &AnnotationEditorModel::layersChanged, this, &AnnotationLayersPanel::refreshRows);
    connect(&m_model, &AnnotationEditorModel::selectionStateChanged, this, &AnnotationLayersPanel::refreshSelection);
    refreshRows();
}

// The actions capture ids by value, so they act on the layers the menu was made for even if the
// selection changes meanwhile.
QMenu* AnnotationLayersPanel::makeMenu(const QSet<QUuid>& ids, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    // One visible layer among ids is enough to offer Hide for all of them: with one shown and two
    // hidden, the action is Hide. Show appears when none is visible.
    const bool anyVisible = std::any_of(m_model.layers().cbegin(), m_model.layers().cend(),
                                        [&ids](const auto& layer) { return ids.contains(layer.id) && !layer.isHidden; });
    QAction* visibility = menu->addAction(AnnotationEditorSymbols::icon(anyVisible ? QStringLiteral("eye.slash")
                                                                                   : QStringLiteral("eye"), 16),
                                          anyVisible ? L10n::tr("Hide") : L10n::tr("Show"));
    connect(visibility, &QAction::triggered, this, [this, ids, anyVisible] { m_model.setLayersHidden(anyVisible, ids); });
    menu->addSeparator();
    for (const AnnotationLayerPlacement placement : AnnotationLayerPlacements::allCases()) {
        QAction* action = menu->addAction(AnnotationLayerPlacements::title(placement));
        connect(action, &QAction::triggered, this, [this, ids, placement] { m_model.moveLayers(ids, placement); });
    }
    menu->addSeparator();
    QAction* remove = menu->addAction(L10n::tr("Delete"));
    connect(remove, &QAction::triggered, this, [this, ids] { m_model.deleteLayers(ids); });
    return menu;
}

void AnnotationLayersPanel::refreshRows()
{
    // Clearing the list drops its selection, which would otherwise reach the model as a
    // deselection by the user.
    m_isRefreshing = true;
    m_list->clear();
    const auto& layers = m_model.layers();
    // Walks from the last layer to the first: layers A, B, C become rows C, B, A, with the
    // frontmost on top.
    for (auto it = layers.crbegin(); it != layers.crend(); ++it) {
        auto* item = new QListWidgetItem(AnnotationEditorSymbols::icon(it->symbolName, 16), it->title, m_list);
        item->setData(idRole, it->id);
        item->setFlags(item->flags() | Qt::ItemIsDragEnabled);
        item->setSizeHint(QSize(0, 30));
        auto* eye = new QToolButton(m_list);
        eye->setAutoRaise(true);
        eye->setIcon(AnnotationEditorSymbols::icon(it->isHidden ? QStringLiteral("eye.slash") : QStringLiteral("eye"), 16));
        eye->setToolTip(it->isHidden ? L10n::tr("Show Layer") : L10n::tr("Hide Layer"));
        if (it->isHidden) {
            eye->setAccessibleDescription(L10n::tr("Hidden"));
            item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
        }
        const QUuid id = it->id;
        connect(eye, &QToolButton::clicked, this, [this, id] { m_model.toggleLayerVisibility(id); });
        auto* holder = new QWidget(m_list);
        auto* row = new QHBoxLayout(holder);
        row->setContentsMargins(0, 0, 4, 0);
        row->addStretch();
        row->addWidget(eye);
        holder->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        m_list->setItemWidget(item, holder);
    }
    m_stack->setCurrentIndex(layers.isEmpty() ? 0 : 1);
    m_isRefreshing = false;
    // Fresh items start unselected, so the model's selection is applied again. refreshSelection
    // raises and lowers the flag itself.
    refreshSelection();
}

// setSelected signals a change for each row it alters; the flag keeps half-applied selections from
// reaching the model.
void AnnotationLayersPanel::refreshSelection()
{
    m_isRefreshing = true;
    const QSet<QUuid> selected = m_model.selectedLayerIDs();
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem* item = m_list->item(row);
        item->setSelected(selected.contains(item->data(idRole).toUuid()));
    }
    m_isRefreshing = false;
}

QSet<QUuid> AnnotationLayersPanel::selectedIDs() const
{
    QSet<QUuid> ids;
    for (const QListWidgetItem* item : m_list->selectedItems())
        ids.insert(item->data(idRole).toUuid());
    return ids;
}

// Comparing first stops an echo: a selection that already matches the model's is not sent again.
void AnnotationLayersPanel::selectionEdited()
{
    if (!m_isRefreshing && selectedIDs() != m_model.selectedLayerIDs())
        m_model.selectLayers(selectedIDs());
}

void AnnotationLayersPanel::rowsMoved()
{
    if (m_isRefreshing)
        return;
    // The list's rows, front first, are the new order.
    QList<QUuid> order;
    // Reading from the bottom row up gives back-to-front order, the same direction as the model's
    // layers, so the two lists compare directly.
    for (int row = m_list->count() - 1; row >= 0; --row)
        order.append(m_list->item(row)->data(idRole).toUuid());
    QList<QUuid> current;
    for (const auto& layer : m_model.layers())
        current.append(layer.id);
    // A drop that left the order as it was, or rows that do not match the number of layers, moves
    // nothing.
    if (order != current && order.size() == current.size()) {
        QList<int> from;
        // Express the drop as a row move so that the model's rule decides the order.
        const QList<QUuid> frontFirst(current.crbegin(), current.crend());
        QList<QUuid> target(order.crbegin(), order.crend());
        for (int row = 0; row < frontFirst.size(); ++row) {
            if (frontFirst.at(row) != target.at(row)) {
                const int moved = int(frontFirst.indexOf(target.at(row)));
                m_model.moveLayerRows({moved}, row > moved ? row + 1 : row);
                break;
            }
        }
    }
    // Rebuilds whether or not anything moved, so the list ends up showing the model's order rather
    // than its own.
    refreshRows();
}

// Returning true keeps the list from handling Delete and Backspace as well; other keys go on as
// usual.
bool AnnotationLayersPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) {
            m_model.deleteLayers(selectedIDs());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
