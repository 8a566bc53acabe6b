#pragma once

#include "App/DesktopIconAction.h"
#include "Capture/CaptureTarget.h"
#include "CaptureFlow/CaptureOutputAction.h"

#include <QString>
#include <QUrl>

#include <optional>
#include <variant>

// A rectangle a link names, in pixels of one display from its top-left corner, kept exactly as written (sign and
// size are judged when the command runs).
struct VellumixURLRegion
{
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    CaptureTarget::Display display = CaptureTarget::UnderCursor{};

    bool operator==(const VellumixURLRegion&) const = default;
};

// One command of the application's URL scheme, "vellumix://<word>?<items>". The word is the host, or the first
// path piece when there is no host (so "vellumix:open-history" and "vellumix:///open-history" work too), compared
// in lower case with the nineteen words of the cases below; query names are read in any letter case. Optional
// fields are absent when the link leaves them out or gives a value that does not read; a malformed value never
// makes a link with a known word fail.
struct VellumixURLCommand
{
    struct CaptureArea  // "capture-area"
    {
        std::optional<VellumixURLRegion> region = std::nullopt;
        std::optional<CaptureOutputAction> action = std::nullopt;
        bool operator==(const CaptureArea&) const = default;
    };
    struct CapturePreviousArea  // "capture-previous-area"
    {
        std::optional<CaptureOutputAction> action = std::nullopt;
        bool operator==(const CapturePreviousArea&) const = default;
    };
    struct CaptureFullscreen  // "capture-fullscreen"
    {
        CaptureTarget::Display display = CaptureTarget::UnderCursor{};
        std::optional<CaptureOutputAction> action = std::nullopt;
        bool operator==(const CaptureFullscreen&) const = default;
    };
    struct CaptureWindow  // "capture-window"
    {
        std::optional<CaptureOutputAction> action = std::nullopt;
        bool operator==(const CaptureWindow&) const = default;
    };
    struct SelfTimer  // "self-timer"
    {
        std::optional<VellumixURLRegion> region = std::nullopt;
        std::optional<qint64> seconds = std::nullopt;
        std::optional<CaptureOutputAction> action = std::nullopt;
        bool operator==(const SelfTimer&) const = default;
    };
    struct ScrollingCapture  // "scrolling-capture"
    {
        std::optional<VellumixURLRegion> region = std::nullopt;
        std::optional<bool> autoscroll = std::nullopt;
        bool operator==(const ScrollingCapture&) const = default;
    };
    struct Pin  // "pin"
    {
        std::optional<QString> filepath = std::nullopt;
        bool operator==(const Pin&) const = default;
    };
    struct CaptureText  // "capture-text"
    {
        std::optional<QString> filepath = std::nullopt;
        std::optional<VellumixURLRegion> region = std::nullopt;
        std::optional<bool> linebreaks = std::nullopt;
        bool operator==(const CaptureText&) const = default;
    };
    struct OpenAnnotate  // "open-annotate"
    {
        std::optional<QString> filepath = std::nullopt;
        bool operator==(const OpenAnnotate&) const = default;
    };
    struct OpenSettings  // "open-settings"
    {
        std::optional<QString> tab = std::nullopt;
        bool operator==(const OpenSettings&) const = default;
    };
    struct DesktopIcons  // "hide-desktop-icons", "show-desktop-icons", "toggle-desktop-icons"
    {
        DesktopIconAction action = DesktopIconAction::toggle;
        bool operator==(const DesktopIcons&) const = default;
    };
    struct AddQuickAccessOverlay  // "add-quick-access-overlay"
    {
        std::optional<QString> filepath = std::nullopt;
        bool operator==(const AddQuickAccessOverlay&) const = default;
    };
    struct AllInOne  // "all-in-one"
    {
        bool operator==(const AllInOne&) const = default;
    };
    struct RecordScreen  // "record-screen"
    {
        bool operator==(const RecordScreen&) const = default;
    };
    struct OpenFromClipboard  // "open-from-clipboard"
    {
        bool operator==(const OpenFromClipboard&) const = default;
    };
    struct RestoreRecentlyClosed  // "restore-recently-closed"
    {
        bool operator==(const RestoreRecentlyClosed&) const = default;
    };
    struct OpenHistory  // "open-history"
    {
        bool operator==(const OpenHistory&) const = default;
    };

    using Case = std::variant<CaptureArea, CapturePreviousArea, CaptureFullscreen, CaptureWindow, SelfTimer,
                              ScrollingCapture, Pin, CaptureText, OpenAnnotate, OpenSettings, DesktopIcons,
                              AddQuickAccessOverlay, AllInOne, RecordScreen, OpenFromClipboard, RestoreRecentlyClosed,
                              OpenHistory>;

    Case value;

    // The command of `url`, or nothing when it has no scheme, a scheme not registered, or no known word.
    static std::optional<VellumixURLCommand> parse(const QUrl& url);

    bool operator==(const VellumixURLCommand&) const = default;
};
