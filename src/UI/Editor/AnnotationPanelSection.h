#pragma once

#include <QAbstractButton>
#include <QWidget>

class AnnotationPanelSectionBody;
class AnnotationSidebarSectionFlags;
class QVariantAnimation;
class QVBoxLayout;

// A collapsible section of a sidebar panel: a full-width title row (title, chevron pointing down while expanded
// and right while collapsed; brighter under the pointer) over its content. Toggling turns the chevron and slides
// the content away or back in 0.18 s (ease in and out). The collapsed flag is read from the settings when the
// section is made and written at once when the user toggles it.
class AnnotationPanelSection final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int animationMilliseconds = 180;

    AnnotationPanelSection(const QString& title, const QString& sectionKey, AnnotationSidebarSectionFlags& flags,
                           QWidget* parent = nullptr);

    // Takes the content widget (owned by the section).
    void setContent(QWidget* content);
    QWidget* content() const;
    QAbstractButton* titleButton() const { return m_titleButton; }
    // The state the user chose; the animation may still be on its way there.
    bool isCollapsed() const { return m_collapsed; }
    const QString& sectionKey() const { return m_sectionKey; }
    // How far the section is towards collapsed: 0 expanded, 1 collapsed. Runs between them while animating.
    double collapseProgress() const { return m_progress; }
    QVariantAnimation* animation() const { return m_animation; }

private:
    void toggle();
    void applyProgress(double progress);

    QString m_sectionKey;
    AnnotationSidebarSectionFlags& m_flags;
    bool m_collapsed;
    double m_progress;
    QAbstractButton* m_titleButton;
    AnnotationPanelSectionBody* m_body;
    QVBoxLayout* m_layout;
    QVariantAnimation* m_animation;
};
