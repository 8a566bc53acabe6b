#pragma once

#include <QWidget>

// The part of a collapsible section below its title: the content at its natural height, cut off below a visible
// height that is a fraction of it (1 shows it all, 0 nothing), so collapsing and expanding can slide the content
// away and back instead of squeezing it. Follows the content when its size changes.
class AnnotationPanelSectionBody final : public QWidget
{
    Q_OBJECT

public:
    explicit AnnotationPanelSectionBody(QWidget* parent = nullptr);

    // Takes the content widget (owned by the body); null removes it.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

    void setRevealedFraction(double fraction);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    int contentHeight(int width) const;
    void placeContent();

    QWidget* m_content = nullptr;
    double m_revealed = 1;
};
