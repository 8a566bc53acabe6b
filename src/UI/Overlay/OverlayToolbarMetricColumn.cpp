/*
 * Wraps a line edit in a painted box with a caption and turns finished edits into committed
 * numbers. The event filter tracks whether the user is editing, and that flag decides whether a
 * value from the owner reaches the field at once or is only stored. Key presses and the field's
 * own end-of-edit signal lead to the same commit step, which checks the text first.
 */
#include "UI/Overlay/OverlayToolbarMetricColumn.h"

#include "Capture/Overlay/OverlayNumberText.h"
#include "UI/Overlay/OverlayToolbarSpec.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

OverlayToolbarMetricColumn::OverlayToolbarMetricColumn(Axis axis, const QString& caption, QWidget* parent)
    : QWidget(parent)
    , m_axis(axis)
    , m_caption(caption)
    , m_field(new QLineEdit(this))
{
    setCursor(Qt::ArrowCursor);
    m_field->setFrame(false);
    m_field->setAlignment(Qt::AlignCenter);
    m_field->setCursor(Qt::IBeamCursor);
    QFont font = m_field->font();
    font.setPixelSize(11);
    m_field->setFont(font);
    QPalette palette = m_field->palette();
    // The field has no background of its own, so the rounded box painted by this widget shows
    // through.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, OverlayToolbarSpec::numberColor());
    palette.setColor(QPalette::Highlight, OverlayToolbarSpec::progressTint());
    palette.setColor(QPalette::HighlightedText, Qt::white);
    m_field->setPalette(palette);
    m_field->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_field->installEventFilter(this);

    // textEdited reports only the user's edits, so the setText below does not call this handler
    // again. Text that is already clean is left alone because setText would move the cursor to the
    // end.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString digits = OverlayNumberText::cleaned(text);
        if (digits != text)
            m_field->setText(digits);
    });
    connect(m_field, &QLineEdit::editingFinished, this, [this] {
        m_editing = false;
        emitCommitIfValid();
    });
}

void OverlayToolbarMetricColumn::setValue(const QString& value)
{
    // Stored even during an edit, so value() can differ from text() until the owner sets a value
    // again.
    m_value = value;
    if (!m_editing)
        m_field->setText(value);
}

QString OverlayToolbarMetricColumn::text() const
{
    return m_field->text();
}

bool OverlayToolbarMetricColumn::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field) {
        if (event->type() == QEvent::FocusIn) {
            m_editing = true;
        } else if (event->type() == QEvent::FocusOut) {
            // The filter runs before the field handles the event, so the flag is already down when
            // the field reports the end of the edit.
            m_editing = false;
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Ends the edit and commits; focus goes back to the overlay (see the toolbar), or on to the
                // neighbouring field when the owner takes a Tab there.
                m_editing = false;
                // The flag is cleared first so that a listener answering the commit with
                // setValue() can replace the text.
                emitCommitIfValid();
                m_field->clearFocus();
                if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
                    emit tabbedOut(key == Qt::Key_Tab);
                // Consuming the key keeps the line edit from handling it and Qt from moving the
                // focus itself on Tab.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void OverlayToolbarMetricColumn::emitCommitIfValid()
{
    // A listener may move the focus and so end the edit again while the signal is still being
    // sent; this stops a nested commit.
    if (m_emittingCommit)
        return;
    const std::optional<int> value = OverlayNumberText::committedValue(m_field->text());
    // Text that gives no valid number sends nothing and stays in the field.
    if (!value)
        return;
    m_emittingCommit = true;
    emit committed(*value);
    m_emittingCommit = false;
}

QRect OverlayToolbarMetricColumn::containerRect() const
{
    // Shared by the field's geometry and the painted box, which keeps them aligned.
    return QRect(4, 8, width() - 8, 22);
}

void OverlayToolbarMetricColumn::resizeEvent(QResizeEvent*)
{
    m_field->setGeometry(containerRect());
}

void OverlayToolbarMetricColumn::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath box;
    box.addRoundedRect(QRectF(containerRect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(box, OverlayToolbarSpec::numberContainerBackground());
    painter.strokePath(box, QPen(OverlayToolbarSpec::numberContainerBorder(), 1));
    QFont font = this->font();
    font.setPixelSize(10);
    painter.setFont(font);
    painter.setPen(OverlayToolbarSpec::captionColor());
    painter.drawText(QRectF(0, height() - 19, width(), 14), Qt::AlignCenter, m_caption);
}
