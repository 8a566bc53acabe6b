#pragma once

#include "Annotation/Styles/AnnotationColor.h"

#include <QRectF>
#include <QTextEdit>

#include <functional>
#include <optional>

// The borderless, transparent text field in which a text annotation is typed in place. It looks like the finished
// annotation (same font, size and colour) at the canvas's magnification, and its box is measured with the same
// text engine as the annotation, so committing never makes the text jump.
//
// The box lives in canvas points: it grows right and down from `anchorTopLeft`, as wide as the longest
// line (or the fixed wrapping width) and at least one line high. The host maps it onto the widget. Return inserts
// a line break; keypad Enter and Escape ask the host to commit. Text being composed by an input method is part of
// the text, so a commit in the middle of composing keeps it.
class AnnotationTextInputView final : public QTextEdit
{
    Q_OBJECT

public:
    AnnotationTextInputView(double fontSize, const AnnotationColor& color, std::optional<double> wrappingWidth,
                            QWidget* parent = nullptr);

    // Maps a canvas rect to the host widget's pixels; set by the host before the first fit.
    std::function<QRectF(const QRectF&)> canvasToHost;

    QPointF anchorTopLeft() const { return m_anchorTopLeft; }
    void setAnchorTopLeft(const QPointF& point) { m_anchorTopLeft = point; }
    std::optional<double> wrappingWidth() const { return m_wrappingWidth; }
    double fontSize() const { return m_fontSize; }
    AnnotationColor color() const { return m_color; }
    // The box in canvas points.
    QRectF frame() const { return m_frame; }
    // What a commit takes: the text with any composing text in place.
    QString committedText() const;
    QString placeholder() const { return placeholderText(); }

    // Sizes the box for the current text and places the widget.
    void fitToContent();
    void restyle(double fontSize, const AnnotationColor& color);
    // Re-places and re-scales the widget after a zoom.
    void setMagnification(double magnification);
    // The caret at the character nearest to a canvas point, or the whole text selected without one.
    void placeCaret(std::optional<QPointF> canvasPoint);

signals:
    // The canvas rect to repaint when the box moved or changed size.
    void repaintRequested(const QRectF& canvasRect);
    void commitRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void applyStyle();
    void placeWidget();

    double m_fontSize;
    AnnotationColor m_color;
    std::optional<double> m_wrappingWidth;
    double m_magnification = 1;
    QPointF m_anchorTopLeft;
    QRectF m_frame;
    std::optional<QRectF> m_lastPaintedFrame;
    QString m_preedit;
};
