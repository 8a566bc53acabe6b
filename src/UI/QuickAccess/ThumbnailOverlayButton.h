#pragma once

#include <QAbstractButton>

// A button of the thumbnail's hover layer: a round 28 x 28 white button with a black symbol for the corners, or a
// white capsule with a title for the centre; fully opaque while the pointer is on it, 88 % otherwise.
class ThumbnailOverlayButton : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Kind { corner, pill };

    // `symbolOrTitle`: a symbol name for a corner button, the (already localised) title for a pill.
    ThumbnailOverlayButton(Kind kind, const QString& symbolOrTitle, QWidget* parent);

    QString symbolName() const { return m_kind == Kind::corner ? m_symbolOrTitle : QString(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Kind m_kind;
    QString m_symbolOrTitle;
};
