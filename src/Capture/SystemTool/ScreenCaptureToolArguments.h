#pragma once

#include "Capture/CaptureSelection.h"
#include "Capture/StoredCaptureSelection.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// The command line of our interactive screenshot tool, `vellumix-screencapture`: "-i -s -x FILE" picks an area,
// "-i -w -x FILE" picks a window; the PNG goes to FILE, the last argument. Flags may come in any order and be
// combined ("-isx"). Exit statuses: 0 with the file written, 1 when the user cancelled (no file), 2 on any
// error, with a message on stderr.
// "-R", private to the application, writes FILE as a RawImageFile instead of a PNG: nothing to encode or decode
// on the way to the clipboard. With it an area capture also prints, once FILE is written, the area it took as
// one line on stdout (`areaLine`), so that the application can capture the same area again later.
// "-W", private to the application as well, makes a spare: the tool loads, connects and readies its overlay,
// writes the line `readyLine` to stdout and then waits for the line `startLine` on stdin before it freezes the
// screens. It ends with the cancelled status, having shown nothing, on any other input, at the end of stdin or
// when its parent goes away.
namespace ScreenCaptureToolArguments {

inline constexpr char readyLine[] = "ready";
inline constexpr char startLine[] = "start";

enum ExitStatus { captured = 0, cancelled = 1, failed = 2 };

enum class Selection { area, window };

enum class OutputFormat { png, raw };

struct Request
{
    Selection selection = Selection::area;
    QString outputPath;
    OutputFormat format = OutputFormat::png;
    bool waitsForStart = false;

    bool operator==(const Request&) const = default;
};

// Why the arguments were refused, for stderr (one line, naming the usage).
struct Refusal
{
    QString message;
};

// The line that reports `area`: its display-local form (StoredCaptureSelection's JSON) and a newline; empty when
// its screen has no display identifier.
QByteArray areaLine(const CaptureSelection& area);
// The area reported in the tool's stdout, which may hold other lines (`readyLine`); nothing when there is none
// or it does not read as an area.
std::optional<StoredCaptureSelection> reportedArea(const QByteArray& output);

// `arguments` without the program name.
std::variant<Request, Refusal> parse(const QStringList& arguments);

QString usage();

}  // namespace ScreenCaptureToolArguments
