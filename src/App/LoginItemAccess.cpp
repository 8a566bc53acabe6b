#include "App/LoginItemAccess.h"

#include "Utilities/LoginItemManager.h"

LoginItemAccess LoginItemAccess::system()
{
    return {[] { return LoginItemManager::isEnabled(); }, [](bool enabled) { return LoginItemManager::setEnabled(enabled); }};
}
