#include "UI/VellumixApp.h"

#include "Capture/Screens.h"
#include "Platform/BundleInfo.h"
#include "Platform/PlatformBackend.h"
#include "Platform/ScreenSource.h"
#include "Utilities/L10n.h"

#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

VellumixApp::VellumixApp()
    : m_menu(new QMenu)
    , m_trayIcon(new QSystemTrayIcon(this))
{
    QAction* quit = m_menu->addAction(L10n::tr("Quit Vellumix"));
    quit->setObjectName(QStringLiteral("quitAction"));
    connect(quit, &QAction::triggered, qApp, &QCoreApplication::quit);
    m_trayIcon->setIcon(QIcon::fromTheme(BundleInfo::identifier, QIcon(QStringLiteral(":/icons/vellumix.svg"))));
    m_trayIcon->setToolTip(BundleInfo::displayName);
    m_trayIcon->setContextMenu(m_menu);
    m_trayIcon->show();
}

VellumixApp::~VellumixApp()
{
    delete m_menu;
}

int VellumixApp::run(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(BundleInfo::displayName);
    QApplication::setOrganizationDomain(QStringLiteral("vellumix.app"));
    QApplication::setDesktopFileName(BundleInfo::identifier);
    QApplication::setQuitOnLastWindowClosed(false);
    const std::unique_ptr<PlatformBackend> platform = PlatformBackend::create();
    Screens::setSourceFactory([&platform] { return platform->createScreenSource(); });
    VellumixApp app;
    return application.exec();
}
