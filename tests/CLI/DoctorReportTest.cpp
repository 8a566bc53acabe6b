#include "CLI/VellumixCLI.h"

#include <gtest/gtest.h>

namespace {

TEST(DoctorReportTest, GrantedReportHasFivePaddedLinesAndNoHint)
{
    VellumixCLI::DoctorFindings findings{true, false, "app.vellumix.Vellumix", "./vellumix", "signing text"};
    EXPECT_EQ(VellumixCLI::doctorReport(findings),
              QStringLiteral("vellumix doctor\n"
                             "  screen recording (TCC): granted ✓\n"
                             "  accessibility (AX):     not granted (optional)\n"
                             "  bundle id:              app.vellumix.Vellumix\n"
                             "  binary:                 ./vellumix\n"
                             "  signing:                signing text"));
}

TEST(DoctorReportTest, NotGrantedReportEndsWithTheTwoHintLines)
{
    VellumixCLI::DoctorFindings findings{false, true, "", "", "s"};
    const QStringList lines = VellumixCLI::doctorReport(findings).split('\n');
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[1], QStringLiteral("  screen recording (TCC): NOT granted ✗"));
    EXPECT_EQ(lines[2], QStringLiteral("  accessibility (AX):     granted ✓"));
    EXPECT_EQ(lines[3], QStringLiteral("  bundle id:              unknown"));
    EXPECT_EQ(lines[4], QStringLiteral("  binary:                 unknown"));
    EXPECT_TRUE(lines[6].startsWith(QStringLiteral("  → capture-* needs Screen Recording. Grant it in ")));
    EXPECT_TRUE(lines[7].startsWith(QStringLiteral("    ")));
    EXPECT_TRUE(lines[7].endsWith(QStringLiteral("for Vellumix, then relaunch.")));
}

TEST(DoctorReportTest, SigningLineSaysTheSigningToolIsUnavailable)
{
    // There is no code-signing tool whose verdict grants depend on: the line says so in the usual words.
    EXPECT_EQ(VellumixCLI::signingDescription(), QStringLiteral("unknown (codesign unavailable)"));
}

}  // namespace
