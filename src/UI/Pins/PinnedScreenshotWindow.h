#pragma once

#include "UI/WindowPlacement.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <optional>

class QToolButton;
class Screens;

// One pinned screenshot: a borderless window kept above other windows on every desktop, showing the image edge to
// edge with rounded corners. Dragged anywhere by its body; resized from its edges with the image's proportions
// kept (never below the minimum content size); the mouse wheel changes its opacity. While the pointer is over it,
// Copy, Save and Close sit in its top-right corner. While no compositor draws a shadow under it, a one-pixel
// outline marks its edge (FloatingWindowOutline).
//
// Frames are in global points. It reports each move (but none the server reports before it is on
// screen), the end of each resize and its closing; a window closes without a report when nothing listens to
// `closed` any more.
class PinnedScreenshotWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr double minimumOpacity = 0.2;
    static constexpr double opacityStep = 0.1;

    // Without a frame the window is sized by initialWindowSize and centred on the screen under the pointer.
    // `screens` must outlive the window; `placement` places it.
    PinnedScreenshotWindow(const Screens& screens, WindowPlacement placement, const QString& id, const QImage& image,
                           const std::optional<QRectF>& initialFrame);
    ~PinnedScreenshotWindow() override;

    const QString& pinID() const { return m_pinID; }
    const QImage& image() const { return m_image; }
    QRectF frame() const;
    void setFrame(const QRectF& frame);
    quint32 displayID() const;
    QSizeF minimumContentSize() const { return m_minimumContentSize; }
    bool isHoverGroupShown() const;
    QToolButton* button(const QString& symbolName) const;

signals:
    void frameChanged(const QString& pinID, const QRectF& frame, quint32 displayID);
    void closed(PinnedScreenshotWindow* window, const QString& pinID, quint32 displayID, const QRectF& frame);
    void copyRequested();
    void saveRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    enum Edge { none = 0, left = 1, right = 2, top = 4, bottom = 8 };

    QToolButton* addButton(const QString& symbolName, const char* help);
    int edgesAt(const QPoint& position) const;
    void resizeFromEdges(const QPoint& globalPosition);
    void reportFrame();
    void applyMask();

    const Screens& m_screens;
    WindowPlacement m_placement;
    QString m_pinID;
    QImage m_image;
    QImage m_scaled;
    QSizeF m_minimumContentSize{0, 0};
    QWidget* m_hoverGroup = nullptr;
    QList<QPair<QString, QToolButton*>> m_buttons;
    int m_dragEdges = none;
    bool m_moving = false;
    QPoint m_pressGlobal;
    QRect m_pressGeometry;
    bool m_reportMoves = false;
    bool m_closeReported = false;
};
