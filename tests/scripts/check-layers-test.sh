#!/usr/bin/env bash
# Runs scripts/check-layers.sh over small source trees, one line each (an include or code), and checks which it
# refuses.
set -uo pipefail
checker=${1:?usage: check-layers-test.sh path/to/check-layers.sh}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
# file | line | expected: ok or refused
while IFS='|' read -r file include expected; do
  [ -n "$file" ] || continue
  tree="$work/case"
  rm -rf "$tree"
  mkdir -p "$tree/$(dirname "$file")"
  printf '%s\n' "$include" >"$tree/$file"
  if "$checker" "$tree" >/dev/null 2>&1; then actual=ok; else actual=refused; fi
  if [ "$actual" != "$expected" ]; then
    echo "FAIL: $file with '$include': expected $expected, got $actual"
    failures=$((failures + 1))
  fi
done <<'CASES'
Capture/A.cpp|#include "Utilities/RectRules.h"|ok
Capture/A.cpp|#include "Platform/ScreenGrabber.h"|ok
Capture/A.cpp|#include "Capture/Scrolling/B.h"|ok
CLI/A.cpp|#include "App/AppPreferences.h"|ok
CaptureFlow/A.cpp|#include "History/CapturePersistenceTicket.h"|ok
UI/A.cpp|#include "CaptureFlow/CaptureFlowController.h"|ok
main.cpp|#include "UI/VellumixApp.h"|ok
Capture/A.cpp|#include <QImage>|ok
Platform/X11/A.cpp|#include <xcb/xcb.h>|ok
Platform/X11/A.cpp|#include "Platform/X11/XcbConnection.h"|ok
Platform/PlatformBackend.cpp|#include "Platform/X11/X11PlatformBackend.h"|ok
Platform/Imaging/A.cpp|#include <png.h>|ok
Capture/A.cpp|#include "App/AppPreferences.h"|refused
Utilities/A.cpp|#include "Capture/Screen.h"|refused
Platform/A.cpp|#include "Utilities/RectRules.h"|refused
UI/A.cpp|#include "CLI/CLIOutput.h"|refused
History/A.cpp|#include "CaptureFlow/CaptureFlowController.h"|refused
CaptureFlow/A.cpp|#include "UI/VellumixApp.h"|refused
Capture/A.cpp|#include "OCR/TextRecognitionManager.h"|refused
Capture/A.cpp|#include "Platform/X11/XcbConnection.h"|refused
OCR/A.cpp|#include "Platform/Tesseract/TesseractEngine.h"|refused
App/A.cpp|#include "Platform/Network/NetworkDocumentReader.h"|refused
Platform/A.cpp|#include "Platform/X11/XcbConnection.h"|refused
Platform/Tesseract/A.cpp|#include "Platform/X11/XcbConnection.h"|refused
Capture/A.cpp|#include <xcb/xcb.h>|refused
OCR/A.cpp|#include <tesseract/baseapi.h>|refused
Storage/A.cpp|#include <png.h>|refused
Storage/A.cpp|#include <turbojpeg.h>|refused
CLI/A.h|#include <libavformat/avformat.h>|refused
Annotation/A.h|#  include <leptonica/allheaders.h>|refused
Capture/A.cpp|#include "Platform/DisplayServerKind.h"|refused
UI/A.cpp|if (QGuiApplication::platformName() == QLatin1String("xcb")) {}|refused
UI/A.cpp|return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));|refused
UI/A.cpp|const QString name = QGuiApplication::platformName ();|refused
UI/A.cpp|if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {}|refused
UI/A.cpp|if (plugin.startsWith(QLatin1String("xcb"))) {}|refused
CLI/A.cpp|if (platform.name() == QLatin1String("X11")) {}|refused
CLI/A.cpp|const bool wayland = diagnostics.session == "Wayland";|refused
CLI/A.cpp|if (QStringLiteral("Wayland") != platform.name()) {}|refused
main.cpp|if (DisplayServerKinds::current() == DisplayServerKind::x11) {}|refused
Platform/X11/A.cpp|return QGuiApplication::platformName() == QLatin1String("xcb");|ok
Platform/A.cpp|if (DisplayServerKinds::current() == DisplayServerKind::wayland) {}|ok
Platform/Wayland/A.cpp|return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));|ok
UI/A.cpp|if (platform.grabsInput()) {}|ok
CLI/A.cpp|throw CLIError::captureFailed(QStringLiteral("%1 reports no monitor").arg(platform.displayServerDescription()));|ok
CLI/A.cpp|CLIOutput::warn(QStringLiteral("windows cannot be listed on Wayland: the compositor hides them"));|ok
CASES

[ "$failures" -eq 0 ] && echo "all cases as expected"
exit "$failures"
