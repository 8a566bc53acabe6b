#pragma once

#include <QAbstractButton>

// The title row of a collapsible panel section, 20 points high across the panel: the title (12-point semibold)
// and a chevron that points down while expanded and right while collapsed; brighter under the pointer.
class AnnotationPanelSectionTitle final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit AnnotationPanelSectionTitle(const QString& title, QWidget* parent = nullptr);
    void setCollapsed(bool collapsed);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_collapsed = false;
    bool m_hovered = false;
};
