#pragma once

#include <QWidget>

class AnnotationEditorModel;
class QListWidget;
class QMenu;
class QStackedWidget;

// The Layers panel: the annotations front first, each with its symbol, title and an eye to hide or show it;
// the list's selection follows the canvas's and selects on the canvas; dragging a row restacks; a context
// menu hides or shows, restacks and deletes the rows it was opened on; Delete removes the selected rows.
class AnnotationLayersPanel final : public QWidget
{
    Q_OBJECT

public:
    explicit AnnotationLayersPanel(AnnotationEditorModel& model, QWidget* parent = nullptr);

    QListWidget* list() const { return m_list; }
    // The context menu for these layers (the caller shows and deletes it).
    QMenu* makeMenu(const QSet<QUuid>& ids, QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshRows();
    void refreshSelection();
    void selectionEdited();
    void rowsMoved();
    QSet<QUuid> selectedIDs() const;

    AnnotationEditorModel& m_model;
    QStackedWidget* m_stack;
    QListWidget* m_list;
    bool m_isRefreshing = false;
};
