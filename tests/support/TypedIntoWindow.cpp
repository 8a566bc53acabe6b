/*
 * Shows a plain widget and finds it again in the compositor's window tree by its title, because
 * the focus that counts is the one sway reports.
 */
#include "support/TypedIntoWindow.h"

#include "support/WaylandSession.h"

namespace {

const QString typedIntoTitle = QStringLiteral("Typed into");

}  // namespace

TypedIntoWindow::TypedIntoWindow()
{
    m_window.setWindowTitle(typedIntoTitle);
    m_window.resize(400, 300);
    m_window.show();
}

bool TypedIntoWindow::waitUntilFocused() const
{
    return WaylandSession::waitForWindow([](const WaylandSession::Window& window) {
        return window.title == typedIntoTitle && window.focused;
    }, 15000).has_value();
}
