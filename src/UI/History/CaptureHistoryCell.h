#pragma once

#include <QFrame>

class CaptureHistoryCellModel;
class HistoryPreviewView;
class QLabel;
class QMenu;
class QToolButton;

// The card of one history item: preview, title with the annotated and pinned marks, date and pixel size, and a
// row of Open, Copy, Save, Pin/Unpin and More Actions. The More Actions menu is also the card's context menu.
// A thin view: every action goes to its model.
class CaptureHistoryCell : public QFrame
{
    Q_OBJECT

public:
    // Around the card's content, in points.
    static constexpr int margin = 10;

    explicit CaptureHistoryCell(CaptureHistoryCellModel* model, QWidget* parent = nullptr);

    CaptureHistoryCellModel* model() const { return m_model; }
    HistoryPreviewView* preview() const { return m_preview; }
    // Builds the menu of every action: Open, Annotate, Copy, Save, Pin/Unpin, Reveal, Delete.
    QMenu* makeActionMenu(QWidget* parent);
    QList<QToolButton*> imageButtons() const { return m_imageButtons; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QToolButton* makeActionButton(const QString& symbol, const QString& tooltip, void (CaptureHistoryCellModel::*action)());
    void fillActionMenu(QMenu* menu);
    void refreshFromItem();
    void refreshLoading(bool loading);

    CaptureHistoryCellModel* m_model;
    HistoryPreviewView* m_preview = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_annotatedMark = nullptr;
    QLabel* m_pinnedMark = nullptr;
    QLabel* m_date = nullptr;
    QLabel* m_size = nullptr;
    QToolButton* m_pinButton = nullptr;
    QToolButton* m_moreButton = nullptr;
    QList<QToolButton*> m_imageButtons;
};
