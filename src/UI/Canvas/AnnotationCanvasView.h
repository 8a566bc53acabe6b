#pragma once

#include "Annotation/Crop/AnnotationCropSession.h"
#include "Annotation/Editing/AnnotationContentState.h"
#include "Annotation/Rendering/AnnotationRenderContext.h"
#include "Annotation/Tools/AnnotationInteractionEffects.h"
#include "Annotation/Tools/AnnotationInteractionOrchestrator.h"
#include "Annotation/Tools/HighlighterTextRecognizer.h"
#include "UI/Canvas/AnnotationCanvasImagePainter.h"
#include "UI/Canvas/AnnotationCanvasKeyboard.h"
#include "UI/Canvas/AnnotationCanvasMapping.h"
#include "UI/Canvas/AnnotationCanvasPointer.h"
#include "UI/Canvas/AnnotationTextEditor.h"

#include <QImage>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AnnotationCanvasScrollArea;
class HighlighterTextLineRecognizing;
class QTransform;

// The surface on which a screenshot is annotated: draws the image in its background frame, the annotations, the
// tool preview and the selection, text and marquee overlays, and turns pointer, key and wheel input into edits
// through its orchestrator (which owns the document).
//
// Canvas coordinates are the image's points, origin at the image's top-left, y down; the widget shows
// `displayRect()` at the magnification of its AnnotationCanvasScrollArea.
// The owner drives it through the setters and the orchestrator, and hears back through its signals. GUI thread
// only.
class AnnotationCanvasView final : public QWidget, private AnnotationInteractionEffects
{
    Q_OBJECT

public:
    // With the text-line recognition used by the highlighter (the host passes a TesseractTextLineRecognizer over
    // its text recognition; tests pass a fake).
    AnnotationCanvasView(const QSizeF& imageDisplaySize, std::shared_ptr<HighlighterTextLineRecognizing> recognizer,
                         QWidget* parent = nullptr);
    ~AnnotationCanvasView() override;

    const QImage& sourceImage() const { return m_sourceImage; }
    // A different image object restarts the highlighter's text recognition.
    void setSourceImage(const QImage& image);
    // The image's size in canvas points (its pixel size over the screen scale).
    QSizeF imageDisplaySize() const { return m_imageDisplaySize; }
    void setImageDisplaySize(const QSizeF& size);
    // While true (an export runs) pointer and key input is ignored.
    void setInteractionSuspended(bool suspended) { m_interactionSuspended = suspended; }

    AnnotationInteractionOrchestrator& orchestrator() { return m_orchestrator; }
    const AnnotationInteractionOrchestrator& orchestrator() const { return m_orchestrator; }

    QRectF displayRect() const;
    bool showsBackground() const;
    // Annotations, a crop, a frame or typed text that no Save As or Copy has taken as they are now.
    bool hasUnsavedChanges() const;
    // The picture was saved or copied with the document in `content`.
    void markExported(AnnotationContentState content) { m_exportedContent = std::move(content); }
    // The image's rect on the canvas: the crop rect when set, else the whole image.
    QRectF imageRect() const;

    // The scroll area's magnification (1 outside one).
    double magnification() const { return m_magnification; }
    // Called by the scroll area: resizes the widget to the display rect at this magnification.
    void setMagnification(double magnification);
    void zoomIn();
    void zoomOut();
    // Zooms around the pointer when it is over the visible canvas, else around the visible centre. Nothing happens
    // outside a scroll area or while a background frame is shown.
    void applyZoom(double magnification);

    AnnotationCropSession* cropSession() const { return m_cropSession.get(); }
    // Commits typing, clears the selection and starts cropping from the document's crop.
    AnnotationCropSession* beginCropSession();
    // Applies the session's rect as one undo step (a crop of the whole image removes cropping) and ends it.
    void commitCropSession();
    // Ends the session without applying it.
    void cancelCropSession();

    // After the owner restyled the selection or the tool while a text is being typed.
    void refreshTextEditingStyle();
    AnnotationTextEditor& textEditor() { return m_textEditor; }

    // Canvas point ↔ widget pixel.
    QPointF canvasToWidget(const QPointF& point) const;
    QRectF canvasToWidget(const QRectF& rect) const;
    QPointF widgetToCanvas(const QPointF& point) const;
    // The painter transform that maps canvas points onto this widget.
    QTransform canvasTransform() const;

signals:
    void toolShortcutRequested(AnnotationToolType tool);
    void zoomChanged(double magnification);
    void selectedAnnotationsChanged(const AnnotationList& selected);
    void undoAvailabilityChanged(bool canUndo, bool canRedo);
    // A number marker's number was typed or changed.
    void numberAnnotationEdited(qint64 number);
    void nextNumberEdited(qint64 number);
    void annotationsChanged(const AnnotationList& annotations);
    void backgroundStyleChanged(const std::optional<AnnotationBackgroundStyle>& style);
    void displayRectChanged();
    // Return / keypad Enter and Escape while cropping: the owner decides whether the session is applied.
    void cropApplyRequested();
    void cropCancelRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // AnnotationInteractionEffects
    void refreshCursor() override;
    void redrawAll() override;
    void redrawRect(const QRectF& rect) override;
    void updatePointerCursor(const QPointF& point) override;
    void showTextField(const QPointF& point) override;
    void beginTextEditing(const AnnotationTextEditRequest& request) override;
    std::optional<AnnotationTextCommit> takePendingTextCommit() override;
    bool isTextEditorOpen() const override;
    void startHighlighterTextRecognitionIfNeeded() override;
    std::optional<QRectF> textLineRect(const QPointF& point) const override;
    void displayRectMayHaveChanged() override;
    void backgroundDidChange(const std::optional<AnnotationBackgroundStyle>& style) override;
    void selectionChanged(const AnnotationList& selected) override;
    void historyChanged(bool canUndo, bool canRedo, const AnnotationList& annotations) override;
    void numberAnnotationChanged(qint64 number) override;
    void nextNumberChanged(qint64 number) override;
    std::optional<QPointF> pointerLocation() const override;

    void handlePress(QMouseEvent* event, int clickCount);
    AnnotationCanvasKeyboard::Actions keyboardActions();
    AnnotationCanvasKeyboard::State keyboardState() const;
    void setCropSession(std::unique_ptr<AnnotationCropSession> session);
    bool isInBackgroundMargin(const QPointF& point) const;
    AnnotationCanvasScrollArea* scrollArea() const;
    void updateWidgetSize();
    void installTextView(class AnnotationTextInputView* view);

    AnnotationCanvasMapping mapping() const;
    // The shapes and the tool's preview over the image.
    void drawShapes(QPainter& painter, const QRect& dirty);
    const AnnotationRenderContext& renderContext();

    QImage m_sourceImage;
    std::optional<AnnotationContentState> m_exportedContent;
    QSizeF m_imageDisplaySize{0, 0};
    bool m_interactionSuspended = false;
    double m_magnification = 1;
    AnnotationInteractionOrchestrator m_orchestrator;
    AnnotationTextEditor m_textEditor;
    HighlighterTextRecognizer m_recognizer;
    AnnotationCanvasKeyboard m_keyboard;
    AnnotationCanvasPointer m_pointer;
    QRectF m_notifiedDisplayRect;
    std::unique_ptr<AnnotationCropSession> m_cropSession;
    AnnotationCanvasImagePainter m_imagePainter;
    std::optional<AnnotationRenderContext> m_renderContext;
    // Mouse events that fall through the open text field onto its handles.
    bool m_forwardingTextViewDrag = false;
};
