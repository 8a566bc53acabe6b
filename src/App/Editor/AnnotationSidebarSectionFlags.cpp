/*
 * Keeps one boolean per section, in the settings under a prefixed key or, given a null store, in a
 * hash.
 */
#include "App/Editor/AnnotationSidebarSectionFlags.h"

#include "Platform/UserDefaults.h"

// The store is not owned and must outlive this object.
AnnotationSidebarSectionFlags::AnnotationSidebarSectionFlags(UserDefaults* defaults)
    : m_defaults(defaults)
{
}

bool AnnotationSidebarSectionFlags::isCollapsed(const QString& sectionKey) const
{
    if (!m_defaults)
        return m_unstored.value(sectionKey, false);
    return m_defaults->boolForKey(keyPrefix + sectionKey);
}

void AnnotationSidebarSectionFlags::setCollapsed(const QString& sectionKey, bool collapsed)
{
    if (!m_defaults) {
        m_unstored.insert(sectionKey, collapsed);
        return;
    }
    m_defaults->set(keyPrefix + sectionKey, collapsed);
}
