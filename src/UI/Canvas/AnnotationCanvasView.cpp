#include "UI/Canvas/AnnotationCanvasView.h"

#include "Annotation/Background/AnnotationBackgroundRenderer.h"
#include "Annotation/Crop/AnnotationCropGeometry.h"
#include "Annotation/Editing/AnnotationCanvasLayout.h"
#include "Annotation/Editing/AnnotationHandles.h"
#include "Annotation/Editing/AnnotationNumberEditing.h"
#include "Annotation/Rendering/AnnotationTextLayout.h"
#include "Annotation/Shapes/AnnotationGeometry.h"
#include "Annotation/Shapes/HighlighterTextLineIndex.h"
#include "Annotation/Shapes/TextAnnotation.h"
#include "Annotation/Tools/AnnotationCursors.h"
#include "Annotation/Tools/AnnotationKeyCommands.h"
#include "Annotation/Tools/AnnotationZoom.h"
#include "UI/Canvas/AnnotationCanvasScrollArea.h"
#include "UI/Canvas/AnnotationCropOverlay.h"
#include "UI/Canvas/AnnotationTextInputView.h"
#include "Utilities/RectRules.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTransform>
#include <QWheelEvent>

#include <cmath>

namespace {

// Alt-drag copies the shapes it moves; Ctrl-drag does too, for desktops whose window manager moves windows with
// Alt-drag and never lets the canvas see it.
bool copiesOnDrag(Qt::KeyboardModifiers modifiers)
{
    return modifiers & (Qt::AltModifier | Qt::ControlModifier);
}

// Sizes become pixel counts: a non-finite or negative one counts as empty.
QSizeF sanitized(const QSizeF& size)
{
    const auto side = [](double value) { return std::isfinite(value) && value > 0 ? value : 0.0; };
    return {side(size.width()), side(size.height())};
}

QColor backgroundColor(const AnnotationBackgroundColor& color)
{
    return QColor::fromRgbF(float(color.red), float(color.green), float(color.blue), float(color.alpha));
}

bool isTextInput(QObject* object)
{
    return qobject_cast<QLineEdit*>(object) || qobject_cast<QTextEdit*>(object)
        || qobject_cast<QPlainTextEdit*>(object) || qobject_cast<QAbstractSpinBox*>(object);
}

}  // namespace

AnnotationCanvasView::AnnotationCanvasView(const QSizeF& imageDisplaySize,
                                           std::shared_ptr<HighlighterTextLineRecognizing> recognizer, QWidget* parent)
    : QWidget(parent),
      m_imageDisplaySize(sanitized(imageDisplaySize)),
      m_orchestrator(this),
      m_recognizer(std::move(recognizer)),
      m_notifiedDisplayRect(0, 0, m_imageDisplaySize.width(), m_imageDisplaySize.height())
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    updateWidgetSize();
    qApp->installEventFilter(this);
}

AnnotationCanvasView::~AnnotationCanvasView()
{
    qApp->removeEventFilter(this);
    m_orchestrator.setEffects(nullptr);
    m_textEditor.dismiss();
}

// MARK: - State

void AnnotationCanvasView::setSourceImage(const QImage& image)
{
    if (image.cacheKey() != m_sourceImage.cacheKey()) {
        m_sourceImage = image;
        m_recognizer.reset();
        m_renderContext.reset();
        startHighlighterTextRecognitionIfNeeded();
    }
    update();
}

void AnnotationCanvasView::setImageDisplaySize(const QSizeF& newSize)
{
    const QSizeF size = sanitized(newSize);
    if (size == m_imageDisplaySize)
        return;
    m_imageDisplaySize = size;
    m_renderContext.reset();
    displayRectMayHaveChanged();
    update();
}

QRectF AnnotationCanvasView::imageRect() const
{
    return AnnotationCanvasLayout::imageRect(m_imageDisplaySize, m_orchestrator.document().cropRect);
}

QRectF AnnotationCanvasView::displayRect() const
{
    return AnnotationCanvasLayout::displayRect(m_imageDisplaySize, m_orchestrator.document(), m_cropSession != nullptr);
}

bool AnnotationCanvasView::showsBackground() const
{
    return !m_cropSession && m_orchestrator.document().background.has_value();
}

bool AnnotationCanvasView::hasUnsavedChanges() const
{
    const QString openText = m_textEditor.textView() ? m_textEditor.textView()->committedText() : QString();
    return AnnotationCanvasLayout::hasUnsavedChanges(m_orchestrator.document(),
                                                     m_textEditor.textView() ? &openText : nullptr);
}

// MARK: - Coordinates and magnification

QTransform AnnotationCanvasView::canvasTransform() const
{
    const QRectF d = displayRect();
    const double m = m_magnification;
    return QTransform(m, 0, 0, m, -d.left() * m, -d.top() * m);
}

QPointF AnnotationCanvasView::canvasToWidget(const QPointF& point) const
{
    const QRectF d = displayRect();
    return (point - d.topLeft()) * m_magnification;
}

QRectF AnnotationCanvasView::canvasToWidget(const QRectF& rect) const
{
    const QRectF r = rect.normalized();
    return QRectF(canvasToWidget(r.topLeft()), canvasToWidget(r.bottomRight()));
}

QPointF AnnotationCanvasView::widgetToCanvas(const QPointF& point) const
{
    const QRectF d = displayRect();
    return d.topLeft() + point / m_magnification;
}

void AnnotationCanvasView::updateWidgetSize()
{
    const QRectF d = displayRect();
    const QSize size(std::max(1, int(std::ceil(d.width() * m_magnification - 1e-6))),
                     std::max(1, int(std::ceil(d.height() * m_magnification - 1e-6))));
    if (this->size() != size)
        resize(size);
    if (AnnotationTextInputView* view = m_textEditor.textView()) {
        view->setMagnification(m_magnification);
        view->fitToContent();
    }
    update();
}

void AnnotationCanvasView::setMagnification(double magnification)
{
    if (!(magnification > 0) || !std::isfinite(magnification) || magnification == m_magnification)
        return;
    m_magnification = magnification;
    updateWidgetSize();
}

AnnotationCanvasScrollArea* AnnotationCanvasView::scrollArea() const
{
    for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto* area = qobject_cast<AnnotationCanvasScrollArea*>(ancestor))
            return area;
    }
    return nullptr;
}

void AnnotationCanvasView::zoomIn()
{
    if (const std::optional<double> level = AnnotationZoom::levelAbove(m_magnification); level && scrollArea())
        applyZoom(*level);
}

void AnnotationCanvasView::zoomOut()
{
    if (const std::optional<double> level = AnnotationZoom::levelBelow(m_magnification); level && scrollArea())
        applyZoom(*level);
}

void AnnotationCanvasView::applyZoom(double magnification)
{
    AnnotationCanvasScrollArea* area = scrollArea();
    if (!area || showsBackground() || !std::isfinite(magnification))
        return;
    const QPoint pointer = area->viewport()->mapFromGlobal(QCursor::pos());
    const bool pointerOverCanvas = area->viewport()->rect().contains(pointer) && geometry().contains(pointer);
    const QPointF anchor = pointerOverCanvas ? QPointF(pointer) : QRectF(area->viewport()->rect()).center();
    area->zoom(magnification, anchor);
    emit zoomChanged(m_magnification);
    refreshCursor();
}

// MARK: - Crop sessions

AnnotationCropSession* AnnotationCanvasView::beginCropSession()
{
    m_orchestrator.commitPendingText();
    m_orchestrator.deselect();
    double pixelsPerPoint = 1;
    if (!m_sourceImage.isNull() && m_imageDisplaySize.width() > 0)
        pixelsPerPoint = m_sourceImage.width() / m_imageDisplaySize.width();
    setCropSession(std::make_unique<AnnotationCropSession>(
        QRectF(0, 0, m_imageDisplaySize.width(), m_imageDisplaySize.height()), pixelsPerPoint,
        m_orchestrator.document().cropRect));
    return m_cropSession.get();
}

void AnnotationCanvasView::commitCropSession()
{
    if (!m_cropSession)
        return;
    const AnnotationCropSession& session = *m_cropSession;
    const QRectF cropped = AnnotationCropGeometry::pixelRect(session.rect(), session.imageRect(), session.pixelsPerPoint());
    const QRectF whole = AnnotationCropGeometry::pixelRect(session.imageRect(), session.imageRect(), session.pixelsPerPoint());
    const std::optional<QRectF> crop = cropped == whole ? std::nullopt : std::optional<QRectF>(session.rect());
    m_orchestrator.setCropRect(crop);
    setCropSession(nullptr);
}

void AnnotationCanvasView::cancelCropSession()
{
    setCropSession(nullptr);
}

void AnnotationCanvasView::setCropSession(std::unique_ptr<AnnotationCropSession> session)
{
    if (m_cropSession) {
        // Deleted on a later turn, in case the call that ends the crop came through one of its signals.
        m_cropSession->disconnect(this);
        m_cropSession.release()->deleteLater();
    }
    m_cropSession = std::move(session);
    if (m_cropSession) {
        connect(m_cropSession.get(), &AnnotationCropSession::edited, this, [this] {
            update();
            refreshCursor();
        });
        connect(m_cropSession.get(), &AnnotationCropSession::rectChanged, this, [this] { update(); });
    }
    displayRectMayHaveChanged();
    refreshCursor();
    update();
}

// MARK: - Text fields

void AnnotationCanvasView::installTextView(AnnotationTextInputView* view)
{
    view->canvasToHost = [this](const QRectF& rect) { return canvasToWidget(rect); };
    connect(view, &AnnotationTextInputView::repaintRequested, this, [this](const QRectF& rect) { redrawRect(rect); });
    view->setMagnification(m_magnification);
    m_textEditor.install(view, this, [this] {
        m_orchestrator.commitPendingText();
        update();
    });
    view->viewport()->installEventFilter(this);
}

void AnnotationCanvasView::showTextField(const QPointF& point)
{
    const AnnotationTextInputStyle style = m_orchestrator.textInputStyle();
    m_textEditor.dismiss();
    auto* view = new AnnotationTextInputView(style.fontSize, style.color, std::nullopt);
    const double lineHeight =
        std::ceil(AnnotationTextLayout::measuredSize(QStringLiteral("X"), view->fontSize(), std::nullopt).height());
    // The first line is centred on the click, where the text cursor's bar was.
    view->setAnchorTopLeft({point.x(), point.y() - lineHeight / 2});
    installTextView(view);
}

void AnnotationCanvasView::beginTextEditing(const AnnotationTextEditRequest& request)
{
    if (!request.existing) {
        showTextField(request.point);
        return;
    }
    const TextAnnotation& text = *request.existing;
    m_textEditor.dismiss();
    auto* view = new AnnotationTextInputView(text.fontSize(), text.color(), text.width());
    view->setPlainText(text.text());
    const QRectF bounds = AnnotationGeometry::textBounds(text);
    view->setAnchorTopLeft(bounds.topLeft());
    m_textEditor.editingAnnotationID = text.id();
    installTextView(view);
    view->placeCaret(request.caretPoint);
    update();
}

std::optional<AnnotationTextCommit> AnnotationCanvasView::takePendingTextCommit()
{
    AnnotationTextInputView* view = m_textEditor.textView();
    if (!view)
        return std::nullopt;
    // A text stands on its lower-left corner.
    AnnotationTextCommit commit{view->committedText(), view->frame().bottomLeft(), m_textEditor.editingAnnotationID};
    m_textEditor.dismiss();
    return commit;
}

bool AnnotationCanvasView::isTextEditorOpen() const
{
    return m_textEditor.textView() != nullptr;
}

void AnnotationCanvasView::refreshTextEditingStyle()
{
    AnnotationTextInputView* view = m_textEditor.textView();
    if (!view)
        return;
    if (m_textEditor.editingAnnotationID) {
        for (const AnnotationPtr& annotation : m_orchestrator.document().annotations) {
            if (annotation->id() != *m_textEditor.editingAnnotationID)
                continue;
            if (const auto* text = dynamic_cast<const TextAnnotation*>(annotation.get())) {
                view->restyle(text->fontSize(), text->color());
                return;
            }
        }
    }
    const AnnotationTextInputStyle style = m_orchestrator.textInputStyle();
    view->restyle(style.fontSize, style.color);
}

// MARK: - Effects

void AnnotationCanvasView::refreshCursor()
{
    if (const std::optional<QPointF> pointer = pointerLocation())
        updatePointerCursor(*pointer);
}

void AnnotationCanvasView::redrawAll()
{
    update();
}

void AnnotationCanvasView::redrawRect(const QRectF& rect)
{
    // One pixel more on each side covers antialiased edges that rounding would cut.
    update(canvasToWidget(rect).toAlignedRect().adjusted(-1, -1, 1, 1));
}

void AnnotationCanvasView::startHighlighterTextRecognitionIfNeeded()
{
    const auto& handler = m_orchestrator.currentToolHandler();
    if (!handler || handler->toolType() != AnnotationToolType::highlighter || m_sourceImage.isNull())
        return;
    m_recognizer.recognizeIfNeeded(m_sourceImage, [this] { refreshCursor(); });
}

std::optional<QRectF> AnnotationCanvasView::textLineRect(const QPointF& point) const
{
    if (!m_recognizer.index())
        return std::nullopt;
    return m_recognizer.index()->textLineRect(point, QRectF(0, 0, m_imageDisplaySize.width(), m_imageDisplaySize.height()));
}

void AnnotationCanvasView::displayRectMayHaveChanged()
{
    const QRectF current = displayRect();
    updateWidgetSize();
    if (current == m_notifiedDisplayRect)
        return;
    m_notifiedDisplayRect = current;
    emit displayRectChanged();
}

void AnnotationCanvasView::backgroundDidChange(const std::optional<AnnotationBackgroundStyle>& style)
{
    displayRectMayHaveChanged();
    emit backgroundStyleChanged(style);
}

void AnnotationCanvasView::selectionChanged(const AnnotationList& selected)
{
    emit selectedAnnotationsChanged(selected);
}

void AnnotationCanvasView::historyChanged(bool canUndo, bool canRedo, const AnnotationList& annotations)
{
    emit undoAvailabilityChanged(canUndo, canRedo);
    emit annotationsChanged(annotations);
}

void AnnotationCanvasView::numberAnnotationChanged(qint64 number)
{
    emit numberAnnotationEdited(number);
}

void AnnotationCanvasView::nextNumberChanged(qint64 number)
{
    emit nextNumberEdited(number);
}

std::optional<QPointF> AnnotationCanvasView::pointerLocation() const
{
    const QPoint local = mapFromGlobal(QCursor::pos());
    if (!rect().contains(local))
        return std::nullopt;
    return widgetToCanvas(QPointF(local));
}

// MARK: - Cursors

bool AnnotationCanvasView::isInBackgroundMargin(const QPointF& point) const
{
    return showsBackground() && !containsHalfOpen(imageRect(), point);
}

void AnnotationCanvasView::updatePointerCursor(const QPointF& point)
{
    if (!containsHalfOpen(displayRect(), point))
        return;
    if (m_cropSession) {
        setCursor(cursorFor(m_cropSession->cursorKind(point), std::nullopt));
        return;
    }
    AnnotationCursorKind kind = m_orchestrator.pointerCursorKind(point);
    const std::shared_ptr<AnnotationToolHandler>& tool = m_orchestrator.currentToolHandler();
    // In the margin the arrow stands for a tool that cannot start there; a dragged shape can.
    if (isInBackgroundMargin(point) && !(tool && tool->toolType().drawsByDragging())) {
        const AnnotationCursorPolicy::CanvasState state = m_orchestrator.cursorState();
        const AnnotationCursorKind idle =
            AnnotationCursorPolicy::applyingOption(AnnotationCursorPolicy::baseIdleCursor(state), state.optionDown);
        if (kind == idle)
            kind = AnnotationCursorKind::Type::arrow;
    }
    setCursor(cursorFor(kind, point));
}

QCursor AnnotationCanvasView::cursorFor(const AnnotationCursorKind& kind, std::optional<QPointF> point)
{
    if (kind.type() == AnnotationCursorKind::Type::highlighter)
        return highlighterCursor(point);
    return QCursor(AnnotationCursors::shape(kind));
}

QCursor AnnotationCanvasView::highlighterCursor(std::optional<QPointF> point)
{
    // Only the band's colour matters here, which every tool handler has.
    const std::shared_ptr<AnnotationToolHandler> highlighter = m_orchestrator.currentToolHandler();
    if (!highlighter || highlighter->toolType() != AnnotationToolType::highlighter)
        return QCursor(Qt::CrossCursor);
    std::optional<double> lineHeight;
    if (point) {
        if (const std::optional<QRectF> line = textLineRect(*point))
            lineHeight = line->height();
    }
    return m_highlighterCursorFactory.cursor(HighlighterCursorMetrics::cursorSize(lineHeight, m_magnification),
                                             highlighter->color());
}

// MARK: - Pointer input

void AnnotationCanvasView::handlePress(QMouseEvent* event, int clickCount)
{
    if (m_interactionSuspended || event->button() != Qt::LeftButton)
        return;
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    const QPointF point = widgetToCanvas(event->position());
    if (m_cropSession) {
        m_cropSession->beginDrag(point);
        updatePointerCursor(point);
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // A shape dragged from outside the image (the frame's padding, or the surface around a small image, whose
    // presses the scroll area hands on) starts at the image's nearest edge.
    m_orchestrator.mouseDown(point, clickCount, modifiers & Qt::ShiftModifier, copiesOnDrag(modifiers), true,
                             imageRect());
}

void AnnotationCanvasView::mousePressEvent(QMouseEvent* event)
{
    handlePress(event, 1);
}

void AnnotationCanvasView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // X11 sends press, release, double-click, release: the double-click stands for the second press.
    handlePress(event, 2);
}

void AnnotationCanvasView::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF point = widgetToCanvas(event->position());
    if (!(event->buttons() & Qt::LeftButton)) {
        updatePointerCursor(point);
        return;
    }
    if (m_interactionSuspended)
        return;
    if (m_cropSession) {
        m_cropSession->drag(point);
        updatePointerCursor(point);
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    m_orchestrator.mouseDragged(point, modifiers & Qt::ShiftModifier, copiesOnDrag(modifiers));
}

void AnnotationCanvasView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_interactionSuspended || event->button() != Qt::LeftButton)
        return;
    const QPointF point = widgetToCanvas(event->position());
    if (m_cropSession) {
        if (m_cropSession->isDragging()) {
            m_cropSession->endDrag();
            update();
            refreshCursor();
        }
        updatePointerCursor(point);
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    m_orchestrator.mouseUp(point, modifiers & Qt::ShiftModifier, copiesOnDrag(modifiers));
}

void AnnotationCanvasView::leaveEvent(QEvent* event)
{
    setCursor(Qt::ArrowCursor);
    QWidget::leaveEvent(event);
}

void AnnotationCanvasView::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        event->ignore();  // the scroll area scrolls
        return;
    }
    event->accept();
    if (!scrollArea())
        return;
    const bool precise = !event->pixelDelta().isNull();
    const double dy = precise ? event->pixelDelta().y() : event->angleDelta().y() / 120.0;
    applyZoom(AnnotationZoom::wheelTarget(m_magnification, dy, precise));
}

// MARK: - Keys

bool AnnotationCanvasView::performKeyEquivalent(QKeyEvent* event)
{
    if (m_interactionSuspended || isTextEditorOpen() || m_cropSession)
        return false;
    const std::optional<AnnotationKeyCommands::Equivalent> equivalent =
        AnnotationKeyCommands::equivalent(event->key(), event->modifiers(), event->text());
    if (!equivalent)
        return false;
    const AnnotationEditLog& log = m_orchestrator.document().editLog;
    switch (*equivalent) {
    case AnnotationKeyCommands::Equivalent::undo:
        return log.canUndo() && m_orchestrator.undo();
    case AnnotationKeyCommands::Equivalent::redo:
        return log.canRedo() && m_orchestrator.redo();
    case AnnotationKeyCommands::Equivalent::duplicate:
        return m_orchestrator.duplicateSelection();
    }
    return false;
}

bool AnnotationCanvasView::handleZoomKey(QKeyEvent* event)
{
    const std::optional<AnnotationKeyCommands::Zoom> zoom =
        AnnotationKeyCommands::zoom(event->key(), event->modifiers(), event->text());
    if (!zoom)
        return false;
    switch (*zoom) {
    case AnnotationKeyCommands::Zoom::in: zoomIn(); break;
    case AnnotationKeyCommands::Zoom::out: zoomOut(); break;
    case AnnotationKeyCommands::Zoom::actualSize: applyZoom(1); break;
    }
    return true;
}

void AnnotationCanvasView::handleCropKey(QKeyEvent* event)
{
    if (handleZoomKey(event))
        return;
    const int key = event->key();
    if (AnnotationKeyCommands::isReturn(key) || AnnotationKeyCommands::isKeypadEnter(key, event->modifiers())) {
        emit cropApplyRequested();
        return;
    }
    if (AnnotationKeyCommands::isEscape(key)) {
        emit cropCancelRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AnnotationCanvasView::keyPressEvent(QKeyEvent* event)
{
    if (m_interactionSuspended)
        return;
    const int key = event->key();
    if (AnnotationKeyCommands::isModifierKey(key)) {
        if ((key == Qt::Key_Alt || key == Qt::Key_Control) && !m_cropSession) {
            m_orchestrator.optionKeyChanged(true);
            refreshCursor();
        }
        QWidget::keyPressEvent(event);
        return;
    }
    if (performKeyEquivalent(event))
        return;
    if (m_cropSession) {
        handleCropKey(event);
        return;
    }
    const bool blocked = AnnotationKeyCommands::hasBlockingModifier(event->modifiers());
    const QString characters = AnnotationKeyCommands::charactersIgnoringModifiers(key, event->text());
    if (!blocked) {
        if (const std::optional<QString> digit = AnnotationNumberEditing::digitString(characters);
            digit && m_orchestrator.handleDigit(*digit, event->timestamp() / 1000.0))
            return;
    }
    if (handleZoomKey(event)) {
        m_orchestrator.clearNumberEditBuffer();
        return;
    }
    if (!blocked && !characters.isEmpty()) {
        if (const std::optional<AnnotationToolType> tool = AnnotationToolType::fromKeyboardCharacter(characters.at(0).toLower())) {
            emit toolShortcutRequested(*tool);
            m_orchestrator.clearNumberEditBuffer();
            return;
        }
    }
    if (AnnotationKeyCommands::isEscape(key) && m_orchestrator.deselect())
        return;
    if (AnnotationKeyCommands::isReturn(key) && m_orchestrator.beginEditingSelectedText())
        return;
    if (AnnotationKeyCommands::isDelete(key) && m_orchestrator.deleteSelection())
        return;
    m_orchestrator.clearNumberEditBuffer();
    QWidget::keyPressEvent(event);
}

void AnnotationCanvasView::keyReleaseEvent(QKeyEvent* event)
{
    const int key = event->key();
    if ((key == Qt::Key_Alt || key == Qt::Key_Control) && !m_interactionSuspended && !m_cropSession) {
        // The other of the two may still be held.
        const Qt::KeyboardModifiers released = key == Qt::Key_Alt ? Qt::AltModifier : Qt::ControlModifier;
        m_orchestrator.optionKeyChanged(copiesOnDrag(event->modifiers() & ~released));
        refreshCursor();
    }
    QWidget::keyReleaseEvent(event);
}

bool AnnotationCanvasView::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // Claim the edit and zoom keys before any shortcut of the window can take them.
        auto* key = static_cast<QKeyEvent*>(event);
        if (AnnotationKeyCommands::equivalent(key->key(), key->modifiers(), key->text())
            || AnnotationKeyCommands::zoom(key->key(), key->modifiers(), key->text())) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

bool AnnotationCanvasView::eventFilter(QObject* watched, QEvent* event)
{
    AnnotationTextInputView* textView = m_textEditor.textView();
    if (textView && watched == textView->viewport()) {
        // Presses on the handles of the box being typed reach the canvas, which resizes or moves it.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QPointF local = QPointF(textView->viewport()->mapTo(this, QPoint(0, 0))) + mouse->position();
            const QPointF point = widgetToCanvas(local);
            const QRectF frame = textView->frame();
            const QRectF outline = insetOrNull(frame, -5, -5);
            bool onHandle = false;
            for (const AnnotationHandle& handle : AnnotationHandles::textHandles(frame, outline))
                onHandle = onHandle || containsHalfOpen(handle.rect, point);
            if (onHandle && !textView->committedText().isEmpty()) {
                QMouseEvent forwarded(QEvent::MouseButtonPress, local, mouse->globalPosition(), mouse->button(),
                                      mouse->buttons(), mouse->modifiers());
                handlePress(&forwarded, 1);
                return true;
            }
        }
        return false;
    }
    // Undo, redo and duplicate act from anywhere in the canvas's window except a text field.
    if (event->type() == QEvent::KeyPress && watched != this && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->window() == window() && !isAncestorOf(widget) && !isTextInput(widget) && isVisible()
            && performKeyEquivalent(static_cast<QKeyEvent*>(event)))
            return true;
    }
    return false;
}

// MARK: - Drawing

const AnnotationRenderContext& AnnotationCanvasView::renderContext()
{
    const QRectF drawRect(0, 0, m_imageDisplaySize.width(), m_imageDisplaySize.height());
    if (!m_renderContext || m_renderContext->sourceImage().cacheKey() != m_sourceImage.cacheKey()
        || !(m_renderContext->imageDrawRect() == drawRect))
        m_renderContext.emplace(m_sourceImage, drawRect);
    return *m_renderContext;
}

const QPixmap& AnnotationCanvasView::scaledSource()
{
    const double scale = m_magnification * devicePixelRatioF();
    if (m_scaledSourceKey != m_sourceImage.cacheKey() || m_scaledSourceScale != scale || m_scaledSource.isNull()) {
        const QSize size(std::max(1, int(std::lround(m_imageDisplaySize.width() * scale))),
                         std::max(1, int(std::lround(m_imageDisplaySize.height() * scale))));
        m_scaledSource = QPixmap::fromImage(m_sourceImage.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        m_scaledSource.setDevicePixelRatio(devicePixelRatioF());
        m_scaledSourceKey = m_sourceImage.cacheKey();
        m_scaledSourceScale = scale;
    }
    return m_scaledSource;
}

void AnnotationCanvasView::drawBackdrop(QPainter& painter, const QRect& dirty, const AnnotationBackgroundStyle* style)
{
    if (!style) {
        painter.fillRect(dirty, palette().color(QPalette::Window));
        return;
    }
    const QRectF bounds(rect());
    if (const auto* solid = std::get_if<AnnotationBackgroundFills::Solid>(&style->fill)) {
        painter.fillRect(dirty, backgroundColor(solid->color));
    } else if (const auto* gradient = std::get_if<AnnotationBackgroundFills::Gradient>(&style->fill)) {
        QLinearGradient fill(bounds.topLeft(), bounds.bottomRight());
        fill.setColorAt(0, backgroundColor(gradient->start));
        fill.setColorAt(1, backgroundColor(gradient->end));
        fill.setSpread(QGradient::PadSpread);
        painter.fillRect(dirty, fill);
    } else if (const auto* image = std::get_if<AnnotationBackgroundFills::Image>(&style->fill)) {
        if (image->image.image && !image->image.image->isNull())
            AnnotationBackgroundRenderer::drawAspectFilled(*image->image.image, bounds, painter);
        else
            painter.fillRect(dirty, Qt::white);
    } else {
        const QImage blurred = m_sourceImage.isNull()
            ? QImage()
            : m_backgroundBitmaps.blurredBackdrop(m_sourceImage, m_orchestrator.document().cropRect,
                                                  QRectF(0, 0, m_imageDisplaySize.width(), m_imageDisplaySize.height()), *style);
        if (blurred.isNull())
            painter.fillRect(dirty, QColor::fromRgbF(0.45f, 0.45f, 0.45f));
        else
            AnnotationBackgroundRenderer::drawAspectFilled(blurred, bounds, painter);
    }
}

void AnnotationCanvasView::drawImage(QPainter& painter, const QRect& dirty)
{
    const QRectF target = canvasToWidget(QRectF(0, 0, m_imageDisplaySize.width(), m_imageDisplaySize.height()));
    if (m_magnification * devicePixelRatioF() <= 1.0 + 1e-9) {
        // Shrunk: a pre-scaled copy is sharper than scaling on the fly and is only blitted.
        painter.drawPixmap(target.topLeft(), scaledSource());
        return;
    }
    // Enlarged: only the source pixels under the dirty area, drawn as crisp pixels.
    const QRectF visible = target.intersected(QRectF(dirty));
    if (visible.isEmpty() || m_sourceImage.isNull())
        return;
    const double sx = m_sourceImage.width() / target.width();
    const double sy = m_sourceImage.height() / target.height();
    const double left = std::floor((visible.left() - target.left()) * sx);
    const double top = std::floor((visible.top() - target.top()) * sy);
    const double right = std::min<double>(m_sourceImage.width(), std::ceil((visible.right() - target.left()) * sx));
    const double bottom = std::min<double>(m_sourceImage.height(), std::ceil((visible.bottom() - target.top()) * sy));
    const QRectF source(left, top, right - left, bottom - top);
    const QRectF destination(target.left() + left / sx, target.top() + top / sy, source.width() / sx,
                             source.height() / sy);
    painter.drawImage(destination, m_sourceImage, source);
}

QRectF AnnotationCanvasView::pixelAlignedOutline(const QRectF& rect) const
{
    const QRectF r = canvasToWidget(rect);
    const double left = std::round(r.left()) + 0.5;
    const double top = std::round(r.top()) + 0.5;
    const double right = std::round(r.right()) - 0.5;
    const double bottom = std::round(r.bottom()) - 0.5;
    return QRectF(QPointF(left, top), QPointF(std::max(left, right), std::max(top, bottom)));
}

void AnnotationCanvasView::drawHandles(QPainter& painter, const QList<AnnotationHandle>& handles)
{
    for (const AnnotationHandle& handle : handles) {
        if (handle.visualRect)
            painter.drawRect(pixelAlignedOutline(*handle.visualRect));
    }
}

void AnnotationCanvasView::drawSelectionOverlay(QPainter& painter)
{
    AnnotationList selected;
    for (const AnnotationPtr& annotation : m_orchestrator.document().selectedAnnotations()) {
        if (!annotation->isHidden() && annotation->id() != m_textEditor.editingAnnotationID)
            selected.append(annotation);
    }
    if (selected.isEmpty())
        return;
    painter.save();
    const QColor accent = palette().color(QPalette::Highlight);
    QPen pen(accent, 1);
    pen.setCosmetic(true);
    if (selected.size() >= 2)
        pen.setDashPattern({4, 3});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (const AnnotationPtr& annotation : selected)
        painter.drawRect(pixelAlignedOutline(annotation->selectionBounds()));
    if (selected.size() == 1) {
        const Annotation& annotation = *selected.first();
        const QRectF outline = annotation.selectionBounds();
        painter.setPen(QPen(accent, 1));
        painter.setBrush(Qt::white);
        drawHandles(painter, AnnotationHandles::handles(annotation, outline));
    }
    painter.restore();
}

void AnnotationCanvasView::drawTextEditingOverlay(QPainter& painter)
{
    AnnotationTextInputView* view = m_textEditor.textView();
    if (!view)
        return;
    const QRectF frame = view->frame().normalized();
    QRectF outline = insetOrNull(frame, -5, -5);
    if (outline.width() < 2)
        outline = QRectF(outline.center().x() - 1, outline.top(), 2, outline.height());
    if (outline.height() < 2)
        outline = QRectF(outline.left(), outline.center().y() - 1, outline.width(), 2);
    painter.save();
    const QColor accent = palette().color(QPalette::Highlight);
    painter.setPen(QPen(accent, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(pixelAlignedOutline(outline));
    if (!view->committedText().isEmpty()) {
        painter.setBrush(Qt::white);
        drawHandles(painter, AnnotationHandles::textHandles(frame, outline));
    }
    painter.restore();
}

void AnnotationCanvasView::drawMarqueeOverlay(QPainter& painter)
{
    const auto* marquee = m_orchestrator.interaction().as<AnnotationInteraction::Marquee>();
    if (!marquee)
        return;
    const QRectF area = AnnotationGeometry::polylineBounds({marquee->startPoint, marquee->currentPoint});
    if (area.width() <= 1 && area.height() <= 1)
        return;
    painter.save();
    QColor accent = palette().color(QPalette::Highlight);
    const QRectF r = canvasToWidget(area);
    QColor fill = accent;
    fill.setAlphaF(0.12f);
    painter.fillRect(r, fill);
    QPen pen(accent, 1);
    pen.setDashPattern({4, 3});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r);
    painter.restore();
}

void AnnotationCanvasView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect dirty = event->rect();
    const bool partial = dirty != rect();
    const QTransform transform = canvasTransform();
    const AnnotationDocument& document = m_orchestrator.document();
    const AnnotationBackgroundStyle* style = (!m_cropSession && document.background) ? &*document.background : nullptr;

    drawBackdrop(painter, dirty, style);
    if (m_sourceImage.isNull())
        return;

    const QRectF picture = imageRect();
    const QRectF drawRect(0, 0, m_imageDisplaySize.width(), m_imageDisplaySize.height());
    QPainterPath clip;
    if (style) {
        const double radius = AnnotationCanvasLayout::clampedCornerRadius(style->cornerRadius, picture);
        if (radius > 0)
            clip.addRoundedRect(picture.normalized(), radius, radius);
        else
            clip.addRect(picture.normalized());
        if (style->shadow > 0) {
            if (const std::optional<AnnotationBackgroundShadow> shadow =
                    m_backgroundBitmaps.cachedShadow(m_sourceImage, document.cropRect, drawRect, *style)) {
                painter.save();
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                painter.drawImage(canvasToWidget(insetOrNull(picture, -shadow->reach, -shadow->reach)), shadow->image);
                painter.restore();
            }
        }
    }

    painter.save();
    if (style) {
        painter.setTransform(transform);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipPath(clip);
        painter.resetTransform();
    }
    drawImage(painter, dirty);

    painter.setTransform(transform);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF dirtyCanvas = QRectF(transform.inverted().mapRect(QRectF(dirty))).normalized();
    const AnnotationRenderContext& context = renderContext();
    for (const AnnotationPtr& annotation : document.annotations) {
        if (annotation->isHidden() || annotation->id() == m_textEditor.editingAnnotationID)
            continue;
        if (partial && !annotation->visualBounds().intersects(dirtyCanvas))
            continue;
        painter.save();
        annotation->draw(painter, &context);
        painter.restore();
    }
    if (const auto& handler = m_orchestrator.currentToolHandler()) {
        if (const AnnotationPtr preview = handler->currentPreview()) {
            painter.save();
            preview->draw(painter, &context);
            painter.restore();
        }
    }
    painter.restore();

    painter.setRenderHint(QPainter::Antialiasing);
    drawSelectionOverlay(painter);
    drawTextEditingOverlay(painter);
    drawMarqueeOverlay(painter);

    if (m_cropSession) {
        painter.setTransform(transform);
        AnnotationCropOverlay::draw(painter, *m_cropSession, displayRect(), m_magnification);
    }
}
