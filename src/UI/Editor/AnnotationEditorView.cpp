/*
 * Lays out the sidebar beside the canvas and keeps the canvas fitted and centred. The first fit
 * waits until the view is visible and its viewport has a size, so show and resize events only
 * schedule it. After that, a changed display rectangle fits again, while a resize does so only
 * when the whole canvas is to stay in view. The flags for applied, scheduled and running fits keep
 * these paths from overlapping.
 */
#include "UI/Editor/AnnotationEditorView.h"

#include "App/Editor/AnnotationCanvasFit.h"
#include "App/Editor/AnnotationEditorModel.h"
#include "UI/Canvas/AnnotationCanvasScrollArea.h"
#include "UI/AnnotationCanvasBackdropView.h"
#include "UI/Canvas/AnnotationCanvasView.h"
#include "UI/Editor/AnnotationSidebar.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include <cmath>

namespace {

// Divides pixels by the screen's scale: 2880 × 1800 pixels at a ratio of 2 become 1440 × 900
// points. With no screen at all, a ratio of 2 is assumed.
QSizeF imageSizeInPoints(const QImage& image, const QWidget* host)
{
    const QScreen* screen = host->screen() ? host->screen() : QGuiApplication::primaryScreen();
    const double scale = screen ? screen->devicePixelRatio() : 2.0;
    return QSizeF(image.width() / scale, image.height() / scale);
}

}  // namespace

AnnotationEditorView::AnnotationEditorView(AnnotationEditorModel& model, const QImage& sourceImage,
                                           AnnotationColorPanelController& colorPanel,
                                           std::shared_ptr<HighlighterTextLineRecognizing> recognizer,
                                           std::function<void(AnnotationCanvasView*)> onCanvasReady,
                                           QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new AnnotationSidebar(model, sourceImage, colorPanel, this));

    m_scrollArea = new AnnotationCanvasScrollArea(this);
    m_canvas = new AnnotationCanvasView(imageSizeInPoints(sourceImage, this), std::move(recognizer));
    m_canvas->setSourceImage(sourceImage);
    m_scrollArea->setCanvas(m_canvas);
    // The dotted work surface around the picture, with its shadow and border, hosts the scroll area.
    auto* backdrop = new AnnotationCanvasBackdropView(this);
    backdrop->attach(m_scrollArea, m_canvas);
    layout->addWidget(backdrop, 1);

    connect(m_canvas, &AnnotationCanvasView::displayRectChanged, this, &AnnotationEditorView::displayRectChanged);
    if (onCanvasReady) {
        // Reported after construction has finished, as the owner expects.
        const QPointer<AnnotationCanvasView> canvas(m_canvas);
        // The view as context cancels the call if the view goes first; the guarded pointer covers
        // a canvas that is deleted before it.
        QTimer::singleShot(0, this, [canvas, onCanvasReady] {
            if (canvas)
                onCanvasReady(canvas);
        });
    }
    // Brings the scroll bars in line with the canvas's starting state; no fit happens yet, as the
    // initial layout is still to come.
    displayRectChanged();
}

void AnnotationEditorView::displayRectChanged()
{
    const bool fitsWhole = m_canvas->showsBackground();
    if (fitsWhole != m_fitsWholeCanvas) {
        m_fitsWholeCanvas = fitsWhole;
        // While the whole framed canvas is fitted there is nothing to scroll to.
        m_scrollArea->setScrollBarsAllowed(!fitsWhole);
    }
    // Before the initial layout the viewport may not have its real size, so the fit is left to the
    // scheduled one.
    if (m_initialLayoutApplied)
        fit();
}

void AnnotationEditorView::fit()
{
    // The viewport's size as if no scroll bars were shown, so bars coming and going do not alter
    // the target. Their thickness goes to the fit rule separately.
    const QSize visible = m_scrollArea->maximumViewportSize();
    const QRectF drawn = m_canvas->displayRect();
    const double target = AnnotationCanvasFit::magnification(QSizeF(visible.width(), visible.height()),
                                                             QSizeF(drawn.width(), drawn.height()), m_fitsWholeCanvas,
                                                             m_scrollArea->horizontalScrollBar()->sizeHint().height());
    // Differences up to 0.0005 count as none: going from 0.5 to 0.5003 neither zooms nor signals,
    // but the canvas is still centred.
    const bool changed = std::abs(m_canvas->magnification() - target) > 0.0005;
    if (changed)
        m_scrollArea->zoom(target, QPointF(visible.width() / 2.0, visible.height() / 2.0));
    // Centred on both axes; the scroll area keeps a canvas smaller than itself in the middle.
    QScrollBar* horizontal = m_scrollArea->horizontalScrollBar();
    QScrollBar* vertical = m_scrollArea->verticalScrollBar();
    horizontal->setValue((horizontal->minimum() + horizontal->maximum()) / 2);
    vertical->setValue((vertical->minimum() + vertical->maximum()) / 2);
    // Sent after zooming and centring, so listeners find the final scroll position.
    if (changed)
        emit m_canvas->zoomChanged(target);
}

void AnnotationEditorView::scheduleInitialLayout()
{
    // Show and resize events often come together; a pending request absorbs the later ones, and
    // once the layout is applied no more are made.
    if (m_initialLayoutApplied || m_initialLayoutScheduled)
        return;
    m_initialLayoutScheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared first, or the retry below would be turned away by the guard above. A view hidden
        // in the meantime gives up here, and its next show event schedules again.
        m_initialLayoutScheduled = false;
        if (m_initialLayoutApplied || !isVisible())
            return;
        const QSize visible = m_scrollArea->viewport()->size();
        if (visible.width() > 0 && visible.height() > 0) {
            m_initialLayoutApplied = true;
            fit();
        } else {
            // The viewport is still empty, so the check is repeated on a later turn of the event
            // loop.
            scheduleInitialLayout();
        }
    });
}

void AnnotationEditorView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    scheduleInitialLayout();
}

void AnnotationEditorView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    scheduleInitialLayout();
    // Without the whole-canvas fit, the person's zoom survives a resize. The flag stops a resize
    // caused by the fit itself from starting another fit.
    if (m_fitsWholeCanvas && m_initialLayoutApplied && !m_isRefitting) {
        m_isRefitting = true;
        fit();
        m_isRefitting = false;
    }
}
