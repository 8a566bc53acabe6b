#pragma once

#include "Capture/CaptureSelectionRequest.h"
#include "Capture/Overlay/CaptureSelectionHost.h"
#include "Capture/Overlay/CaptureSelectionModel.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

class CaptureSelectionToolbarController;

// The view that fills one monitor's selection overlay: it paints that monitor's frozen image (painted, not window
// translucency, so it works without a compositor), the dimming around the selection and its handles, hosts the
// toolbar, and feeds pointer and keys to its CaptureSelectionModel. Without a frozen image, a window that the
// compositor blends (showsLiveScreen) lets the live screen show through the dimming, the selection left clear.
class CaptureSelectionView : public QWidget, private CaptureSelectionHost
{
    Q_OBJECT

public:
    struct Options
    {
        bool showsToolbar = true;       // the interactive screenshot tool shows only the hint
        bool confirmsOnRelease = false; // the interactive screenshot tool takes the area when the drag ends
        // Without a backdrop, only the translucent dimming is painted, for a window that the compositor blends
        // with the live screen; otherwise a missing backdrop is painted dark.
        bool showsLiveScreen = false;
    };

    // `backdrop` is the monitor's image in device pixels at `pixelsPerPoint`; a null image paints dark, or clear
    // where the options show the live screen.
    CaptureSelectionView(QSize size, CaptureSelectionRequest request, QImage backdrop, double pixelsPerPoint,
                         Options options, QWidget* parent = nullptr);
    ~CaptureSelectionView() override;

    CaptureSelectionModel& model() { return m_model; }
    const CaptureSelectionModel& model() const { return m_model; }
    CaptureSelectionToolbarController* toolbar() const { return m_toolbar; }

    void confirmSelection(std::optional<CaptureSelectionAction> action);
    // The view's repaint requests since the last call, in widget coordinates (benchmarks and tests).
    QRegion takeRequestedRepaints();

    Q_INVOKABLE void relayoutChrome();

signals:
    void firstFramePainted();
    // The selection in the view's points, the microphone switch and the action.
    void confirmed(const QRectF& selection, bool microphoneEnabled, CaptureSelectionAction action);
    void cancelled();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointF viewPoint(const QPointF& widgetPosition) const;
    bool seesThrough() const { return m_backdrop.isNull() && m_options.showsLiveScreen; }
    // CaptureSelectionHost
    bool isOverToolbar(const QPointF& point) const override;
    void selectionChanged(const std::optional<QRectF>& old) override;
    void applyCursor();
    void showPresetMenu(const QPoint& position);
    void repaintWidget(const QRegion& region);

    CaptureSelectionModel m_model;
    CaptureSelectionToolbarController* m_toolbar = nullptr;
    QImage m_backdrop;
    double m_pixelsPerPoint;
    Options m_options;
    QRegion m_requestedRepaints;
    QPointF m_pressPosition;
    bool m_painted = false;
};
