#include "UI/SettingsKeyFilter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

SettingsKeyFilter::SettingsKeyFilter(std::function<void()> openSettings, QObject* parent)
    : QObject(parent)
    , m_openSettings(std::move(openSettings))
{
}

bool SettingsKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Comma || key->modifiers() != Qt::ControlModifier || key->isAutoRepeat())
        return false;
    // In the settings window itself the key stays with its controls (the shortcut recorder may be taking it).
    const QWidget* window = QApplication::activeWindow();
    if (!window || window->objectName() == QLatin1String("settingsWindow"))
        return false;
    m_openSettings();
    return true;
}
