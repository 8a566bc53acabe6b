#!/usr/bin/env bash
# Fails when a source file includes a layer above its own, a peer folder of its layer, a platform backend from
# outside that backend, or a system library header that only the platform layer may use; and when code above the
# platform layer asks which display server or Qt platform plugin runs (QGuiApplication::platformName(), "xcb" or
# "wayland" strings, a comparison with "X11" or "Wayland", DisplayServerKind, WAYLAND_DISPLAY) instead of asking
# the PlatformBackend what the session can do.
#
# Layers, lowest first (a file may include its own folder and every layer below it):
#   0 Platform/   the desktop's facilities; the backend folders below are private to themselves, and only
#                 Platform/PlatformBackend.cpp (the factory) reaches into them
#   1 Utilities/
#   2 Capture/ OCR/ Storage/ Shortcuts/   (peers: none includes another)
#   3 Annotation/                          (shapes, tools and the annotate command's shape lists use images, text recognition)
#   4 App/                                 (settings name tools, formats and capture presets)
#   5 History/                             (the capture history keeps captures by the settings)
#   6 CaptureFlow/                         (the interactive capture flow delivers into the history and overlays)
#   7 CLI/ UI/                             (peers)
#   8 main.cpp commands_main.cpp program_main.cpp (the programs)
set -euo pipefail
# The source root to check: src/ of this checkout unless given.
cd "${1:-$(dirname "$0")/../src}"

backends="X11 Wayland Tesseract Network Media Player Snapshot"

# Code above the platform layer that asks which display server runs, one "file:line:text" each.
asks=$(find . -type f \( -name '*.cpp' -o -name '*.h' \) ! -path './Platform/*' -print0 | sort -z |
  xargs -0 grep -HnE 'platformName[[:space:]]*\(|"(xcb|wayland)|DisplayServerKind|WAYLAND_DISPLAY|[=!]=[[:space:]]*[A-Za-z0-9_:]*\(?"(X11|Wayland)"|"(X11|Wayland)"\)?[[:space:]]*[=!]=' |
  sed 's|^\./||' || true)
askCount=0
if [ -n "$asks" ]; then
  printf '%s\n' "$asks" | sed 's|$|  <- ask the PlatformBackend what the session can do instead|' >&2
  askCount=$(printf '%s\n' "$asks" | wc -l)
fi

# A tree without any include has nothing to check here (grep finding nothing is no failure).
{ find . -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z |
    xargs -0 grep -Hn '^[[:space:]]*#[[:space:]]*include' || true; } |
  awk -v backends="$backends" -v asks="$askCount" '
    function layer(path) {
        if (path ~ /^Platform\//) return 0
        if (path ~ /^Utilities\//) return 1
        if (path ~ /^(Capture|OCR|Storage|Shortcuts)\//) return 2
        if (path ~ /^Annotation\//) return 3
        if (path ~ /^App\//) return 4
        if (path ~ /^History\//) return 5
        if (path ~ /^CaptureFlow\//) return 6
        if (path ~ /^(CLI|UI)\//) return 7
        if (path == "main.cpp" || path == "commands_main.cpp" || path == "program_main.cpp") return 8
        return -1
    }
    function backend(path,   parts) {
        split(path, parts, "/")
        return (parts[1] == "Platform" && (parts[2] in isBackend)) ? parts[2] : ""
    }
    function folder(path,   parts) { split(path, parts, "/"); return parts[1] }
    function report(message) { printf "%s:%s: %s\n", file, line, message > "/dev/stderr"; failures++ }
    BEGIN {
        n = split(backends, names, " ")
        for (i = 1; i <= n; i++) isBackend[names[i]] = 1
        platformOnly = "^(xcb/|X11/|tesseract/|leptonica/|libav[a-z]*/|libsw[a-z]*/|png\\.h|pngconf\\.h|jpeglib\\.h|turbojpeg\\.h|pulse/|canberra\\.h|mpv/|pipewire/|spa/)"
    }
    {
        # ./Capture/Screens.cpp:12:#include "Platform/ScreenSource.h"
        first = index($0, ":"); file = substr($0, 3, first - 3)
        rest = substr($0, first + 1); second = index(rest, ":"); line = substr(rest, 1, second - 1)
        text = substr(rest, second + 1)
        own = layer(file)
        if (match(text, /<[^>]+>/)) {
            header = substr(text, RSTART + 1, RLENGTH - 2)
            if (own != 0 && header ~ platformOnly) report("<" header "> belongs behind an interface in Platform/")
            next
        }
        if (!match(text, /"[^"]+"/)) next
        header = substr(text, RSTART + 1, RLENGTH - 2)
        target = layer(header)
        if (target < 0) next  # generated or local headers
        targetBackend = backend(header)
        if (targetBackend != "" && targetBackend != backend(file) && file != "Platform/PlatformBackend.cpp")
            report("\"" header "\" is private to the " targetBackend " backend: use its interface in Platform/")
        else if (target > own)
            report("\"" header "\" is in a layer above " folder(file) "/")
        else if (target == own && own != 0 && folder(header) != folder(file))
            report("\"" header "\": " folder(file) "/ and " folder(header) "/ are peers and must not include each other")
    }
    END {
        if (failures) printf "check-layers: %d include(s) break the layering\n", failures > "/dev/stderr"
        if (asks > 0) printf "check-layers: %d line(s) above Platform/ ask which display server runs\n", asks > "/dev/stderr"
        if (failures || asks > 0) exit 1
        print "check-layers: layering holds"
    }'
