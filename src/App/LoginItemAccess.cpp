/*
 * Passes the login item calls on to LoginItemManager; the adapter holds no state, so system can
 * return a new object each time.
 */
#include "App/LoginItemAccess.h"

#include "Utilities/LoginItemManager.h"

namespace {

class AutostartLoginItem final : public LoginItemAccess
{
public:
    bool isEnabled() const override { return LoginItemManager::isEnabled(); }
    bool setEnabled(bool enabled) override { return LoginItemManager::setEnabled(enabled); }
};

}  // namespace

std::shared_ptr<LoginItemAccess> LoginItemAccess::system()
{
    return std::make_shared<AutostartLoginItem>();
}
