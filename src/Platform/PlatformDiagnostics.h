#pragma once

#include <QString>

#include <optional>
#include <vector>

// What a backend tells `doctor` about the session: the desktop portals it found and what each feature goes
// through here.
struct PlatformDiagnostics
{
    struct Portal
    {
        QString name;                  // "Screenshot", "ScreenCast", "RemoteDesktop", "GlobalShortcuts"
        std::optional<uint> version;   // nothing when the desktop does not offer it
        QString absence;               // why not, when there is no version
    };

    QString session;  // "X11" or "Wayland"
    bool throughPortals = false;  // the screen is read through the desktop portals (and their consent)
    std::vector<Portal> portals;
    // The Screenshot portal is missing because GNOME Shell's screenshot service is (DesktopPortals).
    bool shellScreenshotServiceMissing = false;
    QString stillCaptures;
    QString streams;             // recording and scrolling capture
    // Where a ScreenCast portal is offered, a share started and read as a recording starts one (the desktop may ask
    // the person first): an empty text when it streamed, else why not; nothing when none was tried.
    std::optional<QString> shareTrial;
    // What a recording or a scrolling capture says where the desktop cannot stream at all; empty elsewhere.
    QString streamsUnavailable;
    QString syntheticScrolling;  // auto-scroll of scrolling capture
    QString globalShortcuts;
    QString windowCapture;

    // The portals that matter to this program, each asked for its version.
    static std::vector<Portal> probePortals();
    // The version of one found by probePortals(); nothing when it was not found.
    static std::optional<uint> versionOf(const std::vector<Portal>& portals, const QString& name);
};
