#pragma once

#include <QWidget>

class QLineEdit;

// An editable whole number over a caption (the width or height of a selection), 64 x 52. Typing keeps only
// digits, at most five; Return, Enter, Tab or leaving the field commits a value of at least 1. Tab and Shift+Tab
// then tell the owner, which may take the focus on to the neighbouring field. While the user types, values pushed
// by the owner do not replace the text.
class OverlayToolbarMetricColumn : public QWidget
{
    Q_OBJECT

public:
    enum class Axis { width, height };

    OverlayToolbarMetricColumn(Axis axis, const QString& caption, QWidget* parent = nullptr);

    Axis axis() const { return m_axis; }

    QString value() const { return m_value; }
    void setValue(const QString& value);
    QString text() const;
    QLineEdit* numberField() const { return m_field; }

    QSize sizeHint() const override { return {64, 52}; }

signals:
    void committed(int value);
    // After Tab (`forward`) or Shift+Tab committed the field and let go of the focus.
    void tabbedOut(bool forward);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRect containerRect() const;
    void emitCommitIfValid();

    Axis m_axis;
    QString m_caption;
    QString m_value;
    QLineEdit* m_field;
    bool m_editing = false;
    bool m_emittingCommit = false;
};
