#pragma once

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

class AnnotationCanvasScrollArea;
class AnnotationCanvasView;
class AnnotationColorPanelController;
class AnnotationEditorModel;
class HighlighterTextLineRecognizing;
class QHBoxLayout;

// The editor's content for one session: the sidebar (rail and the open panel) beside the canvas in its scroll
// area. The image's size in points is taken once, from the screen the view opens on, so that annotations and
// crop never drift from the image when the window later moves to a screen of another scale. The canvas opens
// fitted to the visible area (the whole frame while a background frame is shown, refitted on every resize).
class AnnotationEditorView final : public QWidget
{
    Q_OBJECT

public:
    AnnotationEditorView(AnnotationEditorModel& model, const QImage& sourceImage,
                         AnnotationColorPanelController& colorPanel,
                         std::shared_ptr<HighlighterTextLineRecognizing> recognizer,
                         std::function<void(AnnotationCanvasView*)> onCanvasReady, QWidget* parent = nullptr);

    AnnotationCanvasView* canvas() const { return m_canvas; }
    AnnotationCanvasScrollArea* scrollArea() const { return m_scrollArea; }
    // Sets the magnification by the fit rule and centres the canvas.
    void fit();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void displayRectChanged();
    void scheduleInitialLayout();

    AnnotationEditorModel& m_model;
    AnnotationCanvasScrollArea* m_scrollArea = nullptr;
    AnnotationCanvasView* m_canvas = nullptr;
    bool m_initialLayoutApplied = false;
    bool m_initialLayoutScheduled = false;
    bool m_fitsWholeCanvas = false;
    bool m_isRefitting = false;
};
