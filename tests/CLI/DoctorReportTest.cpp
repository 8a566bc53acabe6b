/*
 * Checks the text of the doctor report and its overall verdict without touching a real desktop.
 * Two helpers build the findings of a typical X11 and a typical Wayland session; the tests change
 * single fields, pass them to VellumixCLI::doctorReport and compare lines by position. A report is
 * a title, one row per subject and, when something is missing, a hint at the end. Since rows are
 * found by index, adding or moving one shifts the numbers in several tests.
 */
#include "CLI/VellumixCLI.h"

#include <gtest/gtest.h>

namespace {

// Leaves the portal fields at their defaults; the report then says that portals are not used on
// X11.
PlatformDiagnostics x11Session()
{
    PlatformDiagnostics platform;
    platform.session = "X11";
    // The five features share one text, as each of them goes through X11 directly.
    platform.stillCaptures = platform.streams = platform.syntheticScrolling = platform.globalShortcuts =
        platform.windowCapture = "X11";
    return platform;
}

// A desktop that offers two of the four portals, so that one report shows both the offered and the
// missing form.
PlatformDiagnostics waylandSession()
{
    PlatformDiagnostics platform;
    platform.session = "Wayland";
    platform.throughPortals = true;
    // Each entry is a name, a version if the portal is offered, and otherwise the reason it is
    // absent. The order matters: tests below replace entry 0 as Screenshot and entry 1 as
    // ScreenCast.
    platform.portals = {{"Screenshot", 2u, ""},
                        {"ScreenCast", 4u, ""},
                        {"RemoteDesktop", std::nullopt, "not offered"},
                        {"GlobalShortcuts", std::nullopt, "not offered"}};
    platform.stillCaptures = "Screenshot portal";
    platform.streams = "ScreenCast portal";
    platform.syntheticScrolling = "not available: scroll manually";
    platform.globalShortcuts = "not available: bind a desktop shortcut";
    platform.windowCapture = "not available: windows cannot be listed on Wayland";
    return platform;
}

TEST(DoctorReportTest, GrantedX11ReportHasPaddedLinesInLinuxTermsAndNoHint)
{
    // The values go by position: screen readable, synthetic input available, application id,
    // binary, then the session.
    VellumixCLI::DoctorFindings findings{true, false, "app.vellumix.Vellumix", "./vellumix", x11Session()};
    // The whole text is compared, so padding and the missing final line break count too. The
    // longest label, "  synthetic input (XTEST):", takes 26 characters, so each value starts at
    // column 28.
    EXPECT_EQ(VellumixCLI::doctorReport(findings),
              QStringLiteral("vellumix doctor\n"
                             "  screen capture (X11):    readable ✓\n"
                             "  synthetic input (XTEST): not available (optional: auto-scroll)\n"
                             "  application id:          app.vellumix.Vellumix\n"
                             "  binary:                  ./vellumix\n"
                             "  session:                 X11\n"
                             "  desktop portals:         not used on X11\n"
                             "  still captures:          X11\n"
                             "  streams:                 X11\n"
                             "  synthetic scrolling:     X11\n"
                             "  global shortcuts:        X11\n"
                             "  window capture:          X11"));
}

TEST(DoctorReportTest, NotGrantedReportEndsWithTheHintOfItsSession)
{
    VellumixCLI::DoctorFindings x11{false, true, "", "", x11Session()};
    QStringList lines = VellumixCLI::doctorReport(x11).split('\n');
    // The 12 lines of a granted report plus a hint of two lines. The assertion also protects the
    // fixed indices below.
    ASSERT_EQ(lines.size(), 14);
    EXPECT_EQ(lines[1], QStringLiteral("  screen capture (X11):    NOT readable ✗"));
    EXPECT_EQ(lines[2], QStringLiteral("  synthetic input (XTEST): available ✓"));
    // An empty id or binary path is reported as "unknown" and does not leave the row blank.
    EXPECT_EQ(lines[3], QStringLiteral("  application id:          unknown"));
    EXPECT_EQ(lines[4], QStringLiteral("  binary:                  unknown"));
    EXPECT_EQ(lines[12], QStringLiteral("  → capture-* needs an X11 display it can read: run it in your X11 session"));
    EXPECT_EQ(lines[13], QStringLiteral("    (DISPLAY set, for example :0), then try again."));

    VellumixCLI::DoctorFindings wayland{false, false, "id", "bin", waylandSession()};
    lines = VellumixCLI::doctorReport(wayland).split('\n');
    // Wayland adds a screen recording row: 13 lines plus the two of the hint, which therefore
    // starts at index 13.
    ASSERT_EQ(lines.size(), 15);
    EXPECT_EQ(lines[1], QStringLiteral("  screen capture:          NOT readable ✗"));
    EXPECT_TRUE(lines[13].contains("screenshot portal")) << lines[13].toStdString();
}

// The hint names what stood in the way of the screenshot: the portal's answer, a backend without the interface, or
// no portal service at all.
TEST(DoctorReportTest, WaylandHintNamesWhatKeptTheScreenshotAway)
{
    struct Case
    {
        const char* name;
        std::optional<uint> version;
        const char* absence;
        const char* hint;
    };
    const Case cases[] = {
        {"answered no", 2u, "", "  → the desktop's screenshot portal gave no screenshot (refused, cancelled, or no answer):"},
        {"backend without it", std::nullopt, "not offered",
         "  → capture-* needs a screenshot portal: xdg-desktop-portal runs, but the portal backend"},
        {"no portal service", std::nullopt, "no desktop portal service",
         "  → capture-* needs the desktop's screenshot portal: install xdg-desktop-portal and"},
    };
    for (const Case& c : cases) {
        PlatformDiagnostics platform = waylandSession();
        // Only the Screenshot entry differs between cases. A version with a failed capture means
        // the portal was there but gave nothing; without a version, the absence text decides which
        // hint is chosen.
        platform.portals[0] = {"Screenshot", c.version, c.absence};
        const QStringList lines = VellumixCLI::doctorReport({false, false, "id", "bin", platform}).split('\n');
        ASSERT_EQ(lines.size(), 15) << c.name;
        // The hints hold an arrow outside ASCII, so the bytes are decoded explicitly as UTF-8.
        EXPECT_EQ(lines[13], QString::fromUtf8(c.hint)) << c.name;
    }
}

// A desktop whose Screenshot portal says nothing may still record through ScreenCast, and the other way round.
TEST(DoctorReportTest, WaylandReportSaysWhetherScreenCastCanRecord)
{
    // The trial has three states: no value means no share was tried, an empty string means it
    // worked, and any other text is the reason it failed. An untested portal still counts as
    // working; a failed trial does not, even though the portal is offered.
    struct Case {
        std::optional<uint> version;
        const char* absence;
        std::optional<QString> shareTrial;  // how a share that was tried ended
        const char* line;
        bool works;
        const char* hint;  // the report's last line
    };
    const char* noPortal = "This desktop has no screen-sharing portal, so Vellumix cannot record the screen.";
    const Case cases[] = {
        {5u, "", std::nullopt, "  screen recording:        ScreenCast portal v5 offered, untested (no share is started here)",
         true, "  window capture:          not available: windows cannot be listed on Wayland"},
        {4u, "", QString(), "  screen recording:        ScreenCast portal v4, sharing the screen works ✓", true,
         "  window capture:          not available: windows cannot be listed on Wayland"},
        {4u, "", QStringLiteral("the desktop refused to share the screen"),
         "  screen recording:        NOT available ✗ (ScreenCast portal v4 offered, but sharing the screen failed)", false,
         "  → record-screen and scrolling capture: the desktop refused to share the screen"},
        {std::nullopt, "not offered", std::nullopt,
         "  screen recording:        NOT available ✗ (ScreenCast portal: not offered)", false,
         "  → This desktop has no screen-sharing portal, so Vellumix cannot record the screen."},
    };
    for (const Case& c : cases) {
        PlatformDiagnostics platform = waylandSession();
        platform.portals[1] = {"ScreenCast", c.version, c.absence};
        platform.shareTrial = c.shareTrial;
        // The explanation is filled in just for the case without a portal version, where the
        // report repeats it as its last line.
        platform.streamsUnavailable = c.version ? QString() : QString::fromUtf8(noPortal);
        const VellumixCLI::DoctorFindings findings{true, false, "id", "bin", platform};
        const QStringList lines = VellumixCLI::doctorReport(findings).split('\n');
        // Row 2 is read next, so at least three lines are needed.
        ASSERT_GT(lines.size(), 2);
        EXPECT_EQ(lines[2], QString::fromUtf8(c.line));
        // Where recording is not ruled out no hint follows, so the last line is the ordinary
        // window capture row.
        EXPECT_EQ(lines.back(), QString::fromUtf8(c.hint)) << c.line;
        // Where recording cannot work, doctor's status says so, though screenshots work.
        EXPECT_EQ(VellumixCLI::doctorFindsEverythingWorking(findings), c.works) << c.line;
    }
    // Without the portal in the list at all.
    PlatformDiagnostics platform = waylandSession();
    // Removes the ScreenCast entry altogether. With no absence text to quote, the report has to
    // supply its own wording.
    platform.portals.erase(platform.portals.begin() + 1);
    // value(2) gives an empty string when the list is too short, so a short report fails the
    // comparison without reading past the end.
    EXPECT_EQ(VellumixCLI::doctorReport({true, false, "id", "bin", platform}).split('\n').value(2),
              QStringLiteral("  screen recording:        NOT available ✗ (no ScreenCast portal)"));
}

TEST(DoctorReportTest, WaylandReportNamesThePortalVersionsAndWhatEachFeatureUses)
{
    VellumixCLI::DoctorFindings findings{true, false, "id", "bin", waylandSession()};
    const QStringList lines = VellumixCLI::doctorReport(findings).split('\n');
    // No hint is added: the screen is readable, and an untested ScreenCast portal is not treated
    // as a failure.
    ASSERT_EQ(lines.size(), 13);
    EXPECT_EQ(lines[1], QStringLiteral("  screen capture:          readable ✓"));
    EXPECT_EQ(lines[2], QStringLiteral("  screen recording:        ScreenCast portal v4 offered, untested (no share is started here)"));
    EXPECT_EQ(lines[6], QStringLiteral("  session:                 Wayland"));
    // Portals appear in list order, each with "v" and its version, or with the reason for its
    // absence in brackets.
    EXPECT_EQ(lines[7], QStringLiteral("  desktop portals:         Screenshot v2, ScreenCast v4, RemoteDesktop (not "
                                       "offered), GlobalShortcuts (not offered)"));
    EXPECT_EQ(lines[8], QStringLiteral("  still captures:          Screenshot portal"));
    EXPECT_EQ(lines[12], QStringLiteral("  window capture:          not available: windows cannot be listed on Wayland"));
    // A Wayland session has no X display to point at.
    for (const QString& line : lines) {
        for (const char* word : {"X11", "XTEST", "DISPLAY"})
            EXPECT_FALSE(line.contains(QLatin1String(word))) << line.toStdString();
    }
}

TEST(DoctorReportTest, NoRowUsesAnotherPlatformsWords)
{
    // One value fills both flags, which gives four reports: each session with everything granted
    // and with nothing granted. The second kind brings the hint texts into the check as well.
    for (const bool granted : {true, false}) {
        for (const PlatformDiagnostics& platform : {x11Session(), waylandSession()}) {
            const QString report = VellumixCLI::doctorReport({granted, granted, "id", "bin", platform});
            // The search respects case, so these words are caught just in the spelling given here.
            for (const char* word : {"TCC", "AX)", "codesign", "signing", "bundle", "System Settings", "Privacy"})
                EXPECT_FALSE(report.contains(QLatin1String(word))) << word << "\n" << report.toStdString();
        }
    }
}

}  // namespace
