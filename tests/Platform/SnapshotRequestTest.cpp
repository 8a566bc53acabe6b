/*
 * Runs SnapshotRequest::plainCapture over a table of command lines, each paired with an
 * environment, and compares what it returns with the capture expected, or with nothing where the
 * request is to be left alone. The function reads variables through a plain function pointer,
 * which cannot carry state, so the row's map reaches lookUp through a pointer at namespace scope.
 * The test body has to set that pointer before each call. Small helpers build the environments and
 * expected captures that the rows share.
 */
#include "Platform/Snapshot/SnapshotRequest.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// Which requests the capture module takes on itself (the --out value) and which it leaves to the full command line:
// a request taken wrongly would be answered without the checks, formats or errors only the full command line has.
struct SnapshotRequestCase
{
    // Added to each failure message, since the generated test names only number the rows.
    const char* what;
    // Without the program name, which the test puts in front.
    std::vector<const char*> arguments;
    std::map<std::string, std::string> environment;
    std::optional<SnapshotRequest::PlainCapture> taken;
};

using SessionDisplay = SnapshotRequest::PlainCapture::Display;

const std::map<std::string, std::string> x11Session{{"DISPLAY", ":5"}};
// Has both displays set, so a row using it also checks that Wayland is chosen over X11 when the
// session type is not given.
const std::map<std::string, std::string> waylandSession{{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}};

SnapshotRequest::PlainCapture onX11(const char* out)
{
    return {out, SessionDisplay::x11};
}

SnapshotRequest::PlainCapture onWayland(const char* out)
{
    return {out, SessionDisplay::wayland};
}

std::map<std::string, std::string> x11With(const char* name, const char* value)
{
    // Works on a copy, so the shared map stays as it is for the other rows. The name is added, or
    // replaced if already there: x11With("WAYLAND_DISPLAY", " ") holds DISPLAY ":5" and a blank
    // WAYLAND_DISPLAY.
    std::map<std::string, std::string> environment = x11Session;
    environment[name] = value;
    return environment;
}

class SnapshotRequestTest : public ::testing::TestWithParam<SnapshotRequestCase>
{
};

// The environment the function reads, for one case at a time.
const std::map<std::string, std::string>* currentEnvironment = nullptr;

// Answers as getenv does: null for a variable that is not set, but a pointer to an empty string
// for one set to nothing. The text belongs to the row's map and is valid as long as that map is.
const char* lookUp(const char* name)
{
    const auto found = currentEnvironment->find(name);
    return found == currentEnvironment->end() ? nullptr : found->second.c_str();
}

TEST_P(SnapshotRequestTest, TakesOnlyThePlainForm)
{
    const SnapshotRequestCase& c = GetParam();
    // The program name takes index 0, as in main, so the command stands at index 1; "separate
    // value" gives a count of 4. Unlike main's array this one has no null pointer at its end, so
    // the count alone bounds it.
    std::vector<const char*> argv{"vellumix"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    currentEnvironment = &c.environment;
    const std::optional<SnapshotRequest::PlainCapture> taken =
        SnapshotRequest::plainCapture(int(argv.size()), argv.data(), lookUp);
    EXPECT_EQ(taken.has_value(), c.taken.has_value()) << c.what;
    // The check above does not stop the test, so both sides are tested before they are
    // dereferenced; where only one has a value, the mismatch is already reported.
    if (taken && c.taken) {
        // The path has to come back as it was given: "--out=dir/a b.png" yields "dir/a b.png",
        // space included.
        EXPECT_EQ(taken->out, c.taken->out) << c.what;
        EXPECT_EQ(taken->display, c.taken->display) << c.what;
    }
}

// Rows often come in pairs that differ in one point, to pin down where the line runs. A
// WAYLAND_DISPLAY of one space counts as unset and leaves an X11 capture, while a no-break space
// there makes the function decline. With both displays set, the session type " X11 " declines
// despite its spaces and capitals; with no DISPLAY, "x11" still gives a Wayland capture. An empty
// sandbox root is treated as none, "/tmp" declines. The cut-off name ends after two bytes of a
// three-byte character. A new rule needs a row on each side of it.
INSTANTIATE_TEST_SUITE_P(Requests, SnapshotRequestTest, ::testing::Values(
    SnapshotRequestCase{"separate value", {"capture-full", "--out", "a.png"}, x11Session, onX11("a.png")},
    SnapshotRequestCase{"joined value", {"capture-full", "--out=dir/a b.png"}, x11Session, onX11("dir/a b.png")},
    SnapshotRequestCase{"no extension is a PNG", {"capture-full", "--out", "shot"}, x11Session, onX11("shot")},
    SnapshotRequestCase{"UTF-8 name", {"capture-full", "--out", "\xe5\x90\x8d.png"}, x11Session, onX11("\xe5\x90\x8d.png")},
    SnapshotRequestCase{"another command", {"capture-region", "--out", "a.png"}, x11Session, std::nullopt},
    SnapshotRequestCase{"no --out", {"capture-full"}, x11Session, std::nullopt},
    SnapshotRequestCase{"--out without a value", {"capture-full", "--out"}, x11Session, std::nullopt},
    SnapshotRequestCase{"empty joined value", {"capture-full", "--out="}, x11Session, std::nullopt},
    SnapshotRequestCase{"a flag as the value", {"capture-full", "--out", "--display"}, x11Session, std::nullopt},
    SnapshotRequestCase{"a display flag", {"capture-full", "--out", "a.png", "--display", "1"}, x11Session, std::nullopt},
    SnapshotRequestCase{"a display flag first", {"capture-full", "--display-id", "7", "--out", "a.png"}, x11Session, std::nullopt},
    SnapshotRequestCase{"a stray word", {"capture-full", "--out=a.png", "extra"}, x11Session, std::nullopt},
    SnapshotRequestCase{"JPEG", {"capture-full", "--out", "a.jpg"}, x11Session, std::nullopt},
    SnapshotRequestCase{"JPEG in capitals", {"capture-full", "--out", "a.JPEG"}, x11Session, std::nullopt},
    SnapshotRequestCase{"a folder", {"capture-full", "--out", "shots/"}, x11Session, std::nullopt},
    SnapshotRequestCase{"a control character", {"capture-full", "--out", "a\nb.png"}, x11Session, std::nullopt},
    SnapshotRequestCase{"broken UTF-8", {"capture-full", "--out", "a\xff.png"}, x11Session, std::nullopt},
    SnapshotRequestCase{"cut-off UTF-8", {"capture-full", "--out", "a.png\xe5\x90"}, x11Session, std::nullopt},
    SnapshotRequestCase{"overlong UTF-8", {"capture-full", "--out", "\xc0\xaf.png"}, x11Session, std::nullopt},
    SnapshotRequestCase{"a sandbox", {"capture-full", "--out", "a.png"}, x11With("VELLUMIX_SANDBOX_ROOT", "/tmp"), std::nullopt},
    SnapshotRequestCase{"an empty sandbox is none", {"capture-full", "--out", "a.png"}, x11With("VELLUMIX_SANDBOX_ROOT", ""), onX11("a.png")},
    SnapshotRequestCase{"a Wayland session", {"capture-full", "--out", "a.png"}, waylandSession, onWayland("a.png")},
    SnapshotRequestCase{"Wayland alone", {"capture-full", "--out=a.png"}, {{"WAYLAND_DISPLAY", "w"}}, onWayland("a.png")},
    SnapshotRequestCase{"a Wayland session typed so", {"capture-full", "--out", "a.png"},
                        {{"WAYLAND_DISPLAY", "w"}, {"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "wayland"}}, onWayland("a.png")},
    SnapshotRequestCase{"Wayland nested in an X11 session", {"capture-full", "--out", "a.png"},
                        {{"WAYLAND_DISPLAY", "w"}, {"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", " X11 "}}, std::nullopt},
    SnapshotRequestCase{"an X11 session type without an X display", {"capture-full", "--out", "a.png"},
                        {{"WAYLAND_DISPLAY", "w"}, {"XDG_SESSION_TYPE", "x11"}}, onWayland("a.png")},
    SnapshotRequestCase{"a session type read another way", {"capture-full", "--out", "a.png"},
                        {{"WAYLAND_DISPLAY", "w"}, {"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "\xc2\xa0x11"}}, std::nullopt},
    SnapshotRequestCase{"a display read another way", {"capture-full", "--out", "a.png"}, x11With("WAYLAND_DISPLAY", "\xc2\xa0"), std::nullopt},
    SnapshotRequestCase{"JPEG on Wayland", {"capture-full", "--out", "a.jpeg"}, waylandSession, std::nullopt},
    SnapshotRequestCase{"a sandbox on Wayland", {"capture-full", "--out", "a.png"},
                        {{"WAYLAND_DISPLAY", "w"}, {"VELLUMIX_SANDBOX_ROOT", "/tmp"}}, std::nullopt},
    SnapshotRequestCase{"a blank Wayland display", {"capture-full", "--out", "a.png"}, x11With("WAYLAND_DISPLAY", " "), onX11("a.png")},
    SnapshotRequestCase{"no display", {"capture-full", "--out", "a.png"}, {}, std::nullopt}));

}  // namespace
