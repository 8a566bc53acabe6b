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
    const char* what;
    std::vector<const char*> arguments;
    std::map<std::string, std::string> environment;
    std::optional<std::string> taken;
};

const std::map<std::string, std::string> x11Session{{"DISPLAY", ":5"}};

std::map<std::string, std::string> x11With(const char* name, const char* value)
{
    std::map<std::string, std::string> environment = x11Session;
    environment[name] = value;
    return environment;
}

class SnapshotRequestTest : public ::testing::TestWithParam<SnapshotRequestCase>
{
};

// The environment the function reads, for one case at a time.
const std::map<std::string, std::string>* currentEnvironment = nullptr;

const char* lookUp(const char* name)
{
    const auto found = currentEnvironment->find(name);
    return found == currentEnvironment->end() ? nullptr : found->second.c_str();
}

TEST_P(SnapshotRequestTest, TakesOnlyThePlainForm)
{
    const SnapshotRequestCase& c = GetParam();
    std::vector<const char*> argv{"vellumix"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    currentEnvironment = &c.environment;
    EXPECT_EQ(SnapshotRequest::plainOutput(int(argv.size()), argv.data(), lookUp), c.taken) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Requests, SnapshotRequestTest, ::testing::Values(
    SnapshotRequestCase{"separate value", {"capture-full", "--out", "a.png"}, x11Session, "a.png"},
    SnapshotRequestCase{"joined value", {"capture-full", "--out=dir/a b.png"}, x11Session, "dir/a b.png"},
    SnapshotRequestCase{"no extension is a PNG", {"capture-full", "--out", "shot"}, x11Session, "shot"},
    SnapshotRequestCase{"UTF-8 name", {"capture-full", "--out", "\xe5\x90\x8d.png"}, x11Session, "\xe5\x90\x8d.png"},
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
    SnapshotRequestCase{"an empty sandbox is none", {"capture-full", "--out", "a.png"}, x11With("VELLUMIX_SANDBOX_ROOT", ""), "a.png"},
    SnapshotRequestCase{"a Wayland session", {"capture-full", "--out", "a.png"}, x11With("WAYLAND_DISPLAY", "wayland-0"), std::nullopt},
    SnapshotRequestCase{"a blank Wayland display", {"capture-full", "--out", "a.png"}, x11With("WAYLAND_DISPLAY", " "), "a.png"},
    SnapshotRequestCase{"no display", {"capture-full", "--out", "a.png"}, {}, std::nullopt}));

}  // namespace
