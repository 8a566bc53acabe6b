#pragma once

#include <QObject>

class QMenu;
class QSystemTrayIcon;

// Application mode: a tray utility without a main window.
class VellumixApp : public QObject
{
    Q_OBJECT
public:
    VellumixApp();
    ~VellumixApp() override;

    // Creates the QApplication and runs its loop; returns the loop's exit code.
    static int run(int argc, char** argv);

    QSystemTrayIcon* trayIcon() const { return m_trayIcon; }
    QMenu* menu() const { return m_menu; }

private:
    QMenu* m_menu = nullptr;
    QSystemTrayIcon* m_trayIcon = nullptr;
};
