/*
 * Draws the screenshot with its annotations and overlays, and feeds pointer, wheel and key events
 * to the orchestrator, the keyboard handler or the running crop session. The orchestrator holds
 * the document and calls back through the effects methods here, which repaint, resize, open text
 * fields or re-emit signals. Every coordinate conversion goes through mapping(), which is built
 * from displayRect() and m_magnification, so a change to the crop, the frame, the image size or
 * the zoom has to reach updateWidgetSize(). Zooming runs in a loop: applyZoom() asks the scroll
 * area, which calls setMagnification() back on this widget.
 */
#include "UI/Canvas/AnnotationCanvasView.h"

#include "Annotation/Crop/AnnotationCropGeometry.h"
#include "Annotation/Editing/AnnotationCanvasLayout.h"
#include "Annotation/Shapes/HighlighterTextLineIndex.h"
#include "Annotation/Tools/AnnotationZoom.h"
#include "UI/Canvas/AnnotationCanvasScrollArea.h"
#include "UI/Canvas/AnnotationCropOverlay.h"
#include "UI/Canvas/AnnotationOverlayPainter.h"
#include "UI/Canvas/AnnotationTextInputView.h"
#include "Utilities/RectRules.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTransform>
#include <QWheelEvent>

#include <cmath>

namespace {

// Sizes become pixel counts: a non-finite or negative one counts as empty.
QSizeF sanitized(const QSizeF& size)
{
    // Each side is judged on its own: 300 x -5 becomes 300 x 0, not 0 x 0.
    const auto side = [](double value) { return std::isfinite(value) && value > 0 ? value : 0.0; };
    return {side(size.width()), side(size.height())};
}

// Tells eventFilter() which widgets handle their own editing keys, so that undo pressed in such a
// field is left to the field. The casts also match subclasses.
bool isTextInput(QObject* object)
{
    return qobject_cast<QLineEdit*>(object) || qobject_cast<QTextEdit*>(object)
        || qobject_cast<QPlainTextEdit*>(object) || qobject_cast<QAbstractSpinBox*>(object);
}

}  // namespace

// The initialisers rely on the member order in the class: m_keyboard takes m_orchestrator, so the
// orchestrator must be declared first. m_notifiedDisplayRect starts as the whole uncropped image,
// so displayRectChanged is emitted only once the display rect differs from that.
AnnotationCanvasView::AnnotationCanvasView(const QSizeF& imageDisplaySize,
                                           std::shared_ptr<HighlighterTextLineRecognizing> recognizer, QWidget* parent)
    : QWidget(parent),
      m_imageDisplaySize(sanitized(imageDisplaySize)),
      m_orchestrator(this),
      m_recognizer(std::move(recognizer)),
      m_keyboard(m_orchestrator, keyboardActions()),
      m_notifiedDisplayRect(0, 0, m_imageDisplaySize.width(), m_imageDisplaySize.height())
{
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends moves only while a button is held, and the cursor would not
    // follow a hovering pointer.
    setMouseTracking(true);
    // Qt no longer clears the widget before painting, so paintEvent() must fill the dirty area
    // itself, even when there is no image.
    setAttribute(Qt::WA_OpaquePaintEvent);
    updateWidgetSize();
    // Installed on the application, so eventFilter() runs for events of every widget and has to
    // decide quickly. The destructor removes it again.
    qApp->installEventFilter(this);
}

AnnotationCanvasView::~AnnotationCanvasView()
{
    qApp->removeEventFilter(this);
    // The orchestrator holds a pointer to this canvas as its effects. It is cleared before the
    // text editor is dismissed, so nothing set off by closing the text can call back into a canvas
    // that is being destroyed.
    m_orchestrator.setEffects(nullptr);
    m_textEditor.dismiss();
}

// The callbacks are matched to the fields of Actions by position, so their order matters. This
// runs inside the constructor's initialiser list, before later members exist, which is why the
// lambdas capture only this.
AnnotationCanvasKeyboard::Actions AnnotationCanvasView::keyboardActions()
{
    return {
        [this](AnnotationKeyCommands::Zoom zoom) {
            switch (zoom) {
            case AnnotationKeyCommands::Zoom::in: zoomIn(); break;
            case AnnotationKeyCommands::Zoom::out: zoomOut(); break;
            case AnnotationKeyCommands::Zoom::actualSize: applyZoom(1); break;
            }
        },
        [this](AnnotationToolType tool) { emit toolShortcutRequested(tool); },
        [this] { emit cropApplyRequested(); },
        [this] { emit cropCancelRequested(); },
        [this] { refreshCursor(); },
    };
}

// MARK: - State

void AnnotationCanvasView::setSourceImage(const QImage& image)
{
    // The cache key identifies the image data, not its look: a shared copy keeps the key and skips
    // the restart, while an equal picture loaded separately has a new key.
    if (image.cacheKey() != m_sourceImage.cacheKey()) {
        m_sourceImage = image;
        // The old text lines and render context belong to the previous image, so both go before
        // recognition may start on the new one.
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
    // The result depends on whether a crop session is open as well as on the document. Code that
    // starts or ends a session must therefore call displayRectMayHaveChanged() afterwards.
    return AnnotationCanvasLayout::displayRect(m_imageDisplaySize, m_orchestrator.document(), m_cropSession != nullptr);
}

bool AnnotationCanvasView::showsBackground() const
{
    // The frame is hidden while cropping, which also lets applyZoom() work during a crop of a
    // framed picture.
    return !m_cropSession && m_orchestrator.document().background.has_value();
}

bool AnnotationCanvasView::hasUnsavedChanges() const
{
    // Text still being typed is not in the document yet, so it is checked first. Whitespace alone
    // does not count.
    const QString openText = m_textEditor.textView() ? m_textEditor.textView()->committedText() : QString();
    if (!openText.trimmed().isEmpty())
        return true;
    const AnnotationDocument& document = m_orchestrator.document();
    // m_exportedContent is empty until the first export, and an empty optional differs from any
    // value, so changes never exported count as unsaved. Returning to the exported state, for
    // example by undo, makes the two equal again.
    return AnnotationCanvasLayout::hasUnsavedChanges(document, nullptr)
           && m_exportedContent != AnnotationContentState::of(document);
}

// MARK: - Coordinates and magnification

AnnotationCanvasMapping AnnotationCanvasView::mapping() const
{
    // The display rect's top-left corner lands on widget pixel (0, 0). With that corner at (-20,
    // -10) and magnification 2, the canvas origin lies at widget point (40, 20).
    return {displayRect().topLeft(), m_magnification};
}

QTransform AnnotationCanvasView::canvasTransform() const
{
    return mapping().transform();
}

QPointF AnnotationCanvasView::canvasToWidget(const QPointF& point) const
{
    return mapping().toWidget(point);
}

QRectF AnnotationCanvasView::canvasToWidget(const QRectF& rect) const
{
    return mapping().toWidget(rect);
}

QPointF AnnotationCanvasView::widgetToCanvas(const QPointF& point) const
{
    return mapping().toCanvas(point);
}

void AnnotationCanvasView::updateWidgetSize()
{
    const QRectF d = displayRect();
    // Rounding up keeps a partly covered last pixel, and the small subtraction absorbs
    // floating-point noise: 110 points at 1.1 compute to slightly more than 121 and would
    // otherwise give 122 pixels. An empty image still gets a 1 x 1 widget.
    const QSize size(std::max(1, int(std::ceil(d.width() * m_magnification - 1e-6))),
                     std::max(1, int(std::ceil(d.height() * m_magnification - 1e-6))));
    if (this->size() != size)
        resize(size);
    // The open text field is a child laid out in widget pixels, so it must be refitted whenever
    // the zoom or the display rect's origin may have moved.
    if (AnnotationTextInputView* view = m_textEditor.textView()) {
        view->setMagnification(m_magnification);
        view->fitToContent();
    }
    update();
}

void AnnotationCanvasView::setMagnification(double magnification)
{
    // Written as a negated comparison so that NaN is rejected too. The zoom limits are not applied
    // here but in the scroll area, and zoomChanged is emitted by applyZoom(), not by this setter.
    if (!(magnification > 0) || !std::isfinite(magnification) || magnification == m_magnification)
        return;
    m_magnification = magnification;
    updateWidgetSize();
}

AnnotationCanvasScrollArea* AnnotationCanvasView::scrollArea() const
{
    // A scroll area places its content inside its viewport, so the area is not the direct parent
    // and the chain has to be walked.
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
    // Both tests below are in viewport coordinates: geometry() is relative to the parent, which is
    // the viewport. The second test excludes the empty surface around a small canvas.
    const QPoint pointer = area->viewport()->mapFromGlobal(QCursor::pos());
    const bool pointerOverCanvas = area->viewport()->rect().contains(pointer) && geometry().contains(pointer);
    // The centre is taken from a QRectF because QRect rounds down: a 400 x 300 viewport gives
    // (200, 150), not (199, 149).
    const QPointF anchor = pointerOverCanvas ? QPointF(pointer) : QRectF(area->viewport()->rect()).center();
    area->zoom(magnification, anchor);
    // Reports the magnification the scroll area really set, not the one requested: with an upper
    // limit of 5, a request for 10 is announced as 5.
    emit zoomChanged(m_magnification);
    refreshCursor();
}

// MARK: - Crop sessions

AnnotationCropSession* AnnotationCanvasView::beginCropSession()
{
    // Typed text is committed before the selection is cleared and the document's crop is read, so
    // the session starts with no edit left open.
    m_orchestrator.commitPendingText();
    m_orchestrator.deselect();
    double pixelsPerPoint = 1;
    // A 2400 pixel wide image shown at 1200 points gives 2. Without an image or a width the scale
    // stays 1, which also avoids dividing by zero.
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
    // Both rects are compared after the same conversion to pixels, so a selection that lands on
    // the same pixels as the whole image stores no crop, even if its points differ slightly.
    const QRectF cropped = AnnotationCropGeometry::pixelRect(session.rect(), session.imageRect(), session.pixelsPerPoint());
    const QRectF whole = AnnotationCropGeometry::pixelRect(session.imageRect(), session.imageRect(), session.pixelsPerPoint());
    const std::optional<QRectF> crop = cropped == whole ? std::nullopt : std::optional<QRectF>(session.rect());
    // The crop is stored while the session is still open, so that ending the session lays the
    // widget out for the new crop straight away.
    m_orchestrator.setCropRect(crop);
    setCropSession(nullptr);
}

void AnnotationCanvasView::cancelCropSession()
{
    // The document was not touched during the session, so the crop it had before shows again.
    setCropSession(nullptr);
}

void AnnotationCanvasView::setCropSession(std::unique_ptr<AnnotationCropSession> session)
{
    if (m_cropSession) {
        // Deleted on a later turn, in case the call that ends the crop came through one of its signals.
        m_cropSession->disconnect(this);
        // release() gives up ownership, so the assignment below does not delete the session at
        // once.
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
    // Must come after m_cropSession is replaced, because displayRect() looks at whether a session
    // exists.
    displayRectMayHaveChanged();
    refreshCursor();
    update();
}

// MARK: - Text fields

void AnnotationCanvasView::installTextView(AnnotationTextInputView* view)
{
    // The lambda uses the mapping current at each call, so the field follows later zooms and crops
    // without being installed again.
    view->canvasToHost = [this](const QRectF& rect) { return canvasToWidget(rect); };
    connect(view, &AnnotationTextInputView::repaintRequested, this, [this](const QRectF& rect) { redrawRect(rect); });
    view->setMagnification(m_magnification);
    m_textEditor.install(view, this, [this] {
        m_orchestrator.commitPendingText();
        update();
    });
    // Mouse presses on a text edit arrive at its viewport rather than at the view, so that is the
    // object eventFilter() compares with.
    view->viewport()->installEventFilter(this);
}

void AnnotationCanvasView::showTextField(const QPointF& point)
{
    installTextView(m_textEditor.openNew(point, m_orchestrator.textInputStyle()));
}

void AnnotationCanvasView::beginTextEditing(const AnnotationTextEditRequest& request)
{
    if (!request.existing) {
        showTextField(request.point);
        return;
    }
    AnnotationTextInputView* view = m_textEditor.openOver(*request.existing);
    installTextView(view);
    // The caret is placed only after installation, once the view has its magnification and its
    // canvas conversion.
    view->placeCaret(request.caretPoint);
    update();
}

std::optional<AnnotationTextCommit> AnnotationCanvasView::takePendingTextCommit()
{
    return m_textEditor.take();
}

bool AnnotationCanvasView::isTextEditorOpen() const
{
    return m_textEditor.textView() != nullptr;
}

void AnnotationCanvasView::refreshTextEditingStyle()
{
    m_textEditor.restyle(m_orchestrator.document().annotations, m_orchestrator.textInputStyle());
}

// MARK: - Effects

void AnnotationCanvasView::refreshCursor()
{
    // With the pointer outside the widget there is no location, and the cursor stays as it is.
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
    // Recognition waits until the highlighter is the current tool, so an image set under another
    // tool is not read yet. When the lines arrive, the cursor is refreshed because its look can
    // depend on the line under the pointer.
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
    // The widget is resized before the signal goes out, so listeners see the new size. It also
    // runs when the rect is unchanged.
    updateWidgetSize();
    if (current == m_notifiedDisplayRect)
        return;
    // Stored before emitting, so a listener that leads back here does not cause a second signal
    // for the same rect.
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
    // During a drag the pointer can leave the display rect, and the cursor then keeps its last
    // shape.
    if (!containsHalfOpen(displayRect(), point))
        return;
    const AnnotationCursorKind kind = m_cropSession
        ? m_cropSession->cursorKind(point)
        : AnnotationCanvasPointer::kindAt(point, m_orchestrator, isInBackgroundMargin(point));
    setCursor(m_pointer.cursor(kind, m_cropSession ? std::nullopt : std::optional<QPointF>(point),
                               m_orchestrator.currentToolHandler().get(), m_magnification,
                               [this](const QPointF& at) { return textLineRect(at); }));
}

// MARK: - Pointer input

void AnnotationCanvasView::handlePress(QMouseEvent* event, int clickCount)
{
    if (m_interactionSuspended || event->button() != Qt::LeftButton)
        return;
    // Presses passed on by the scroll area or by eventFilter() do not go through Qt's
    // click-to-focus, so focus is taken here for them too.
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    const QPointF point = widgetToCanvas(event->position());
    // While cropping, presses go to the session alone and the orchestrator sees none of them.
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
    // A move without the left button counts as hovering, even with the right button held. The
    // suspension test comes afterwards, so the cursor keeps following the pointer during an
    // export.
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
        // A release can arrive without a drag, for example when the session was started between
        // press and release.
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
    // Accepted even without a scroll area, so a wheel turn with Ctrl held never scrolls a parent
    // instead.
    event->accept();
    if (!scrollArea())
        return;
    // Touchpads may report pixel distances, which are used as they are. Otherwise the angle counts
    // in notches of 120 units: 120 gives 1 and a half step of 60 gives 0.5.
    const bool precise = !event->pixelDelta().isNull();
    const double dy = precise ? event->pixelDelta().y() : event->angleDelta().y() / 120.0;
    applyZoom(AnnotationZoom::wheelTarget(m_magnification, dy, precise));
}

// MARK: - Keys

AnnotationCanvasKeyboard::State AnnotationCanvasView::keyboardState() const
{
    // Built anew for each key event, so the handler sees the current mode. The values are matched
    // by position: suspended, typing, cropping.
    return {m_interactionSuspended, isTextEditorOpen(), m_cropSession != nullptr};
}

namespace {

AnnotationCanvasKeyboard::Key canvasKeyOf(const QKeyEvent* event)
{
    // Qt gives the timestamp in milliseconds, passed on in seconds: 1500 becomes 1.5.
    return {event->key(), event->modifiers(), event->text(), event->timestamp() / 1000.0};
}

}  // namespace

void AnnotationCanvasView::keyPressEvent(QKeyEvent* event)
{
    // A key the handler does not take goes to QWidget, which ignores it so that it can travel on
    // to the parent.
    if (!m_keyboard.press(canvasKeyOf(event), keyboardState()))
        QWidget::keyPressEvent(event);
}

void AnnotationCanvasView::keyReleaseEvent(QKeyEvent* event)
{
    m_keyboard.release(canvasKeyOf(event), keyboardState());
    QWidget::keyReleaseEvent(event);
}

bool AnnotationCanvasView::event(QEvent* event)
{
    // Claim the edit and zoom keys before any shortcut of the window can take them.
    if (event->type() == QEvent::ShortcutOverride
        && AnnotationCanvasKeyboard::claims(canvasKeyOf(static_cast<QKeyEvent*>(event)))) {
        // Accepting the override makes Qt deliver the key as an ordinary press, which then reaches
        // keyPressEvent().
        event->accept();
        return true;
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
            // The event's position is relative to the text viewport, so the viewport's offset is
            // added: an offset of (50, 30) and a press at (4, 6) give (54, 36) on this widget.
            const QPointF local = QPointF(textView->viewport()->mapTo(this, QPoint(0, 0))) + mouse->position();
            if (m_textEditor.handleContains(widgetToCanvas(local))) {
                // A double-click is passed on as a plain press with a count of 1, so on a handle
                // it starts a drag and is not treated as a double-click. Returning true keeps the
                // press from the text field.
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
        // The command is tested last because it carries out the edit: it may run only when the key
        // belongs to this window, outside the canvas's own children and text fields. Keys sent to
        // the canvas itself go through keyPressEvent().
        if (widget->window() == window() && !isAncestorOf(widget) && !isTextInput(widget) && isVisible()
            && m_keyboard.command(canvasKeyOf(static_cast<QKeyEvent*>(event)), keyboardState()))
            return true;
    }
    return false;
}

// MARK: - Drawing

const AnnotationRenderContext& AnnotationCanvasView::renderContext()
{
    // The rect covers the whole image, not the crop, because annotations use whole-image
    // coordinates. The reference returned stays valid only until the context is next reset or
    // rebuilt.
    const QRectF drawRect(0, 0, m_imageDisplaySize.width(), m_imageDisplaySize.height());
    if (!m_renderContext || m_renderContext->sourceImage().cacheKey() != m_sourceImage.cacheKey()
        || !(m_renderContext->imageDrawRect() == drawRect))
        m_renderContext.emplace(m_sourceImage, drawRect);
    return *m_renderContext;
}

void AnnotationCanvasView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect dirty = event->rect();
    const AnnotationCanvasMapping canvas = mapping();
    const AnnotationDocument& document = m_orchestrator.document();
    // The scene points into the document's background, so it must not outlive this paint call.
    const AnnotationCanvasImagePainter::Scene scene{
        m_sourceImage,  m_imageDisplaySize, document.cropRect, showsBackground() ? &*document.background : nullptr,
        canvas,         QRectF(rect()),     palette().color(QPalette::Window), devicePixelRatioF()};

    // Runs before the check for a missing image, since the widget paints opaquely and would
    // otherwise show stale pixels.
    m_imagePainter.drawBackdrop(painter, dirty, scene);
    if (m_sourceImage.isNull())
        return;
    m_imagePainter.drawShadow(painter, scene);
    painter.save();
    m_imagePainter.clipToFrame(painter, scene);
    m_imagePainter.drawImage(painter, dirty, scene);
    drawShapes(painter, dirty);
    // Drops the frame clip and the canvas transform, so the overlays below draw in widget pixels
    // and handles may extend past the frame.
    painter.restore();

    painter.setRenderHint(QPainter::Antialiasing);
    AnnotationOverlayPainter overlay(painter, canvas, palette().color(QPalette::Highlight));
    overlay.drawSelection(document.selectedAnnotations(), m_textEditor.editingAnnotationID);
    if (const AnnotationTextInputView* view = m_textEditor.textView())
        overlay.drawTextField(view->frame(), !view->committedText().isEmpty());
    overlay.drawMarquee(m_orchestrator.interaction());

    if (m_cropSession) {
        // Unlike the overlays above, which convert through the mapping they are given, the crop
        // overlay is drawn in canvas coordinates.
        painter.setTransform(canvas.transform());
        AnnotationCropOverlay::draw(painter, *m_cropSession, displayRect(), m_magnification);
    }
}

void AnnotationCanvasView::drawShapes(QPainter& painter, const QRect& dirty)
{
    const QTransform transform = canvasTransform();
    painter.setTransform(transform);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // When the whole widget is repainted, testing each shape's bounds would gain nothing, so the
    // test is skipped.
    const bool partial = dirty != rect();
    // Brings the dirty area into the coordinates of the shapes: with the display origin at (0, 0)
    // and magnification 2, a dirty rect at (100, 40) of 60 x 20 becomes (50, 20) of 30 x 10.
    const QRectF dirtyCanvas = QRectF(transform.inverted().mapRect(QRectF(dirty))).normalized();
    const AnnotationRenderContext& context = renderContext();
    for (const AnnotationPtr& annotation : m_orchestrator.document().annotations) {
        // The annotation being edited is shown by the open text field, and drawing it here as well
        // would double the text.
        if (annotation->isHidden() || annotation->id() == m_textEditor.editingAnnotationID)
            continue;
        // This relies on visualBounds() covering everything draw() paints, strokes included. A
        // part outside it would vanish in partial repaints.
        if (partial && !annotation->visualBounds().intersects(dirtyCanvas))
            continue;
        // Each shape may change the pen, clip or transform, and restoring keeps that from leaking
        // into the next one.
        painter.save();
        annotation->draw(painter, &context);
        painter.restore();
    }
    if (const auto& handler = m_orchestrator.currentToolHandler()) {
        // The shape still being drawn is not in the document yet, so it is painted last, on top,
        // whatever the dirty area is.
        if (const AnnotationPtr preview = handler->currentPreview()) {
            painter.save();
            preview->draw(painter, &context);
            painter.restore();
        }
    }
}
