#pragma once

#include <QAbstractButton>
#include <QWidget>

class AnnotationSidebarSectionFlags;
class QVBoxLayout;

// A collapsible section of a sidebar panel: a full-width title row (title, chevron pointing down while expanded
// and right while collapsed; brighter under the pointer) over its content. The collapsed flag is read from the
// settings when the section is made and written at once when the user toggles it.
class AnnotationPanelSection final : public QWidget
{
    Q_OBJECT

public:
    AnnotationPanelSection(const QString& title, const QString& sectionKey, AnnotationSidebarSectionFlags& flags,
                           QWidget* parent = nullptr);

    // Takes the content widget (owned by the section).
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }
    QAbstractButton* titleButton() const { return m_titleButton; }
    bool isCollapsed() const { return m_collapsed; }
    const QString& sectionKey() const { return m_sectionKey; }

private:
    void toggle();
    void applyCollapsed();

    QString m_sectionKey;
    AnnotationSidebarSectionFlags& m_flags;
    bool m_collapsed;
    QAbstractButton* m_titleButton;
    QVBoxLayout* m_layout;
    QWidget* m_content = nullptr;
};
