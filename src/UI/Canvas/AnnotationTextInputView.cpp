/*
 * Keeps the text box in canvas points and derives the widget's geometry from it. Typing, composing
 * and restyling lead to fitToContent(), which measures at the unmagnified font size, stores the
 * frame, places the widget and asks for a repaint. Magnification enters only through the widget's
 * font and wrap width and through the host's canvasToHost mapping, so a zoom needs no new
 * measurement. Until that mapping is set, the frame is kept up to date but the widget is not
 * moved.
 */
#include "UI/Canvas/AnnotationTextInputView.h"

#include "Annotation/Rendering/AnnotationTextLayout.h"
#include "Utilities/L10n.h"
#include "Utilities/RectRules.h"

#include <QAbstractTextDocumentLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>

#include <cmath>

namespace {

// The widget is this much larger than the measured box so the caret after the last character is never clipped.
constexpr int kCaretSlackPixels = 2;

}  // namespace

AnnotationTextInputView::AnnotationTextInputView(double fontSize, const AnnotationColor& color,
                                                 std::optional<double> wrappingWidth, QWidget* parent)
    : QTextEdit(parent), m_fontSize(fontSize), m_color(color), m_wrappingWidth(wrappingWidth)
{
    setAcceptRichText(false);
    setFrameStyle(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The box has just the size of its text, so a scroll bar would cover part of it.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    // Qt's default margin would push the text away from the corner of the box.
    document()->setDocumentMargin(0);
    setPlaceholderText(L10n::tr("Type text..."));
    setLineWrapMode(wrappingWidth ? QTextEdit::FixedPixelWidth : QTextEdit::NoWrap);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    applyStyle();
    // Connected after the first applyStyle(), because format changes in the document can raise
    // textChanged too.
    connect(this, &QTextEdit::textChanged, this, &AnnotationTextInputView::fitToContent);
}

void AnnotationTextInputView::applyStyle()
{
    const QFont font = AnnotationTextLayout::font(m_fontSize * m_magnification, QFont::Medium, this);
    setFont(font);
    document()->setDefaultFont(font);
    QPalette colors = palette();
    const QColor text = m_color.toQColor();
    QColor placeholder = text;
    placeholder.setAlphaF(0.35f);
    colors.setColor(QPalette::Text, text);
    colors.setColor(QPalette::PlaceholderText, placeholder);
    colors.setColor(QPalette::Base, Qt::transparent);
    colors.setColor(QPalette::Window, Qt::transparent);
    setPalette(colors);
    QTextCharFormat format;
    format.setForeground(text);
    format.setFont(font);
    // Characters already typed carry their own format, so the new one is merged into the whole
    // document; setCurrentCharFormat() then covers what is typed next.
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    all.mergeCharFormat(format);
    setCurrentCharFormat(format);
    // The wrap width is in widget pixels and whole: 150.5 at magnification 1.5 is 225.75 and
    // becomes 226. Rounding down could wrap a line earlier than the measured text does.
    if (m_wrappingWidth)
        setLineWrapColumnOrWidth(int(std::ceil(*m_wrappingWidth * m_magnification)));
}

QString AnnotationTextInputView::committedText() const
{
    QString text = toPlainText();
    // Composing text is not in the document yet. With "ab", the caret after the "a" and "x" being
    // composed, the result is "axb".
    if (!m_preedit.isEmpty())
        text.insert(textCursor().position(), m_preedit);
    return text;
}

void AnnotationTextInputView::fitToContent()
{
    const QString text = committedText();
    const QSizeF measured = AnnotationTextLayout::measuredSize(text, m_fontSize, m_wrappingWidth);
    double width = 0;
    if (m_wrappingWidth) {
        width = *m_wrappingWidth;
    } else {
        // An empty field is made wide enough for its placeholder. Otherwise 2 is the least, which
        // leaves a width even when the text is only line breaks.
        const double minimum = text.isEmpty()
            ? std::ceil(AnnotationTextLayout::measuredSize(placeholderText(), m_fontSize, std::nullopt).width())
            : 2;
        width = std::max(std::ceil(measured.width()), minimum);
    }
    const double oneLine = std::ceil(AnnotationTextLayout::measuredSize(QStringLiteral("X"), m_fontSize, std::nullopt).height());
    const double height = std::max(std::ceil(measured.height()), oneLine);
    const QRectF frame(m_anchorTopLeft, QSizeF(width, height));
    const QRectF previous = m_lastPaintedFrame.value_or(frame);
    // On the first fit, previous equals frame by default, so the last test is what lets that fit
    // through to the repaint.
    if (frame == previous && frame == m_frame && m_lastPaintedFrame) {
        // The canvas frame is the same, but the host's mapping may have changed since.
        placeWidget();
        return;
    }
    m_frame = frame;
    m_lastPaintedFrame = frame;
    placeWidget();
    // The union also covers what the box gave up: shrinking from 100 to 60 wide repaints the 40 in
    // between.
    emit repaintRequested(insetOrNull(previous.united(frame), -10, -10));
}

void AnnotationTextInputView::placeWidget()
{
    if (!canvasToHost)
        return;
    // Rounded outward to whole pixels before the slack is added: edges at 10.4 and 50.2 become 10
    // and 51, then 53 on the right.
    const QRect target = canvasToHost(m_frame).toAlignedRect().adjusted(0, 0, kCaretSlackPixels, kCaretSlackPixels);
    if (geometry() != target)
        setGeometry(target);
}

void AnnotationTextInputView::restyle(double fontSize, const AnnotationColor& color)
{
    if (fontSize == m_fontSize && color == m_color)
        return;
    m_fontSize = fontSize;
    m_color = color;
    // The fields are set first, since applyStyle() reads them and can itself set off a fit.
    applyStyle();
    fitToContent();
    viewport()->update();
}

void AnnotationTextInputView::setMagnification(double magnification)
{
    // Written as a negation so that NaN is turned away along with zero and negative values.
    if (magnification == m_magnification || !(magnification > 0))
        return;
    m_magnification = magnification;
    applyStyle();
    // canvasToHost must already map at the new zoom when this runs, as the unchanged frame is only
    // mapped again.
    placeWidget();
}

void AnnotationTextInputView::placeCaret(std::optional<QPointF> canvasPoint)
{
    if (!canvasPoint || !canvasToHost) {
        selectAll();
        return;
    }
    const QPointF host = canvasToHost(QRectF(canvasPoint->x(), canvasPoint->y(), 0, 0)).topLeft();
    // Needs the view to be in its host already, because the mapping starts from the parent's
    // coordinates.
    const QPoint local = viewport()->mapFrom(parentWidget(), host.toPoint());
    setTextCursor(cursorForPosition(local));
}

void AnnotationTextInputView::keyPressEvent(QKeyEvent* event)
{
    const bool keypadEnter = event->key() == Qt::Key_Enter
        || (event->key() == Qt::Key_Return && (event->modifiers() & Qt::KeypadModifier));
    // Escape while composing belongs to the input method (it cancels the composition).
    const bool escape = event->key() == Qt::Key_Escape && m_preedit.isEmpty();
    if (keypadEnter || escape) {
        event->accept();
        emit commitRequested();
        // The handler may have closed this view, so nothing more is done with the key.
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void AnnotationTextInputView::inputMethodEvent(QInputMethodEvent* event)
{
    // Stored before the base class runs, which may insert the finished text and trigger a fit.
    // With the old composing text still in place, that fit would count it twice.
    m_preedit = event->preeditString();
    QTextEdit::inputMethodEvent(event);
    // Composing alone does not change the document's text, so the box is fitted explicitly.
    fitToContent();
}
