#pragma once

#include <QHash>
#include <QString>

class UserDefaults;

// Whether each collapsible section of the editor's sidebar panels is collapsed, kept in the settings under
// "annotationSidebarSectionCollapsed." + the section's key ("crop.aspectRatio", "background.layout", ...), so a
// section stays as the user left it across panels, editor windows and launches. An absent flag reads as
// expanded. Without a settings store the flags live as long as this object. GUI thread only.
class AnnotationSidebarSectionFlags
{
public:
    static inline const QString keyPrefix = QStringLiteral("annotationSidebarSectionCollapsed.");

    explicit AnnotationSidebarSectionFlags(UserDefaults* defaults);

    // Read from the store at every call: another editor window may have changed it.
    bool isCollapsed(const QString& sectionKey) const;
    void setCollapsed(const QString& sectionKey, bool collapsed);

private:
    UserDefaults* m_defaults;
    QHash<QString, bool> m_unstored;
};
