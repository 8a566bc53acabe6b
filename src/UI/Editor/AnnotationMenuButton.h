#pragma once

#include <QToolButton>

// A text button of the editor's style row that opens its menu at once ("Width: 2", "Obscure"). A plain tool button
// of that kind keeps no room for its drop-down arrow, which the style then draws over the end of the text; this one
// is wider by the arrow and centres its text in the room left of it.
class AnnotationMenuButton : public QToolButton
{
    Q_OBJECT
public:
    explicit AnnotationMenuButton(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The width kept for the arrow at the right edge.
    int arrowRoom() const;
};
