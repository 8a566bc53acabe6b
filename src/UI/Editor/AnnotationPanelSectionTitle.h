#pragma once

#include "UI/HoverTrackingButton.h"

// The title row of a collapsible panel section, 20 points high across the panel: the title (12-point semibold)
// and a chevron that points down while expanded and right while collapsed (the section turns it in between while
// it animates); brighter under the pointer. Accessibility reads "Collapsed" or "Expanded".
class AnnotationPanelSectionTitle final : public HoverTrackingButton
{
    Q_OBJECT

public:
    explicit AnnotationPanelSectionTitle(const QString& title, QWidget* parent = nullptr);
    void setCollapsed(bool collapsed);
    // 0 points down, -90 right.
    void setChevronAngle(double degrees);
    double chevronAngle() const { return m_chevronAngle; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_chevronAngle = 0;
};
