#include "CLI/VellumixCLI.h"

#include <gtest/gtest.h>

namespace {

TEST(DoctorReportTest, GrantedReportHasFourPaddedLinesInLinuxTermsAndNoHint)
{
    VellumixCLI::DoctorFindings findings{true, false, "app.vellumix.Vellumix", "./vellumix"};
    EXPECT_EQ(VellumixCLI::doctorReport(findings),
              QStringLiteral("vellumix doctor\n"
                             "  screen capture (X11):    granted ✓\n"
                             "  synthetic input (XTEST): not available (optional: auto-scroll)\n"
                             "  application id:          app.vellumix.Vellumix\n"
                             "  binary:                  ./vellumix"));
}

TEST(DoctorReportTest, NotGrantedReportEndsWithTheTwoHintLines)
{
    VellumixCLI::DoctorFindings findings{false, true, "", ""};
    const QStringList lines = VellumixCLI::doctorReport(findings).split('\n');
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[1], QStringLiteral("  screen capture (X11):    NOT granted ✗"));
    EXPECT_EQ(lines[2], QStringLiteral("  synthetic input (XTEST): available ✓"));
    EXPECT_EQ(lines[3], QStringLiteral("  application id:          unknown"));
    EXPECT_EQ(lines[4], QStringLiteral("  binary:                  unknown"));
    EXPECT_EQ(lines[5], QStringLiteral("  → capture-* needs an X11 display it can read: run it in your X11 session"));
    EXPECT_EQ(lines[6], QStringLiteral("    (DISPLAY set, for example :0), then try again."));
}

TEST(DoctorReportTest, NoRowUsesAnotherPlatformsWords)
{
    for (const bool granted : {true, false}) {
        const QString report = VellumixCLI::doctorReport({granted, granted, "id", "bin"});
        for (const char* word : {"TCC", "AX)", "codesign", "signing", "bundle", "System Settings", "Privacy"})
            EXPECT_FALSE(report.contains(QLatin1String(word))) << word << "\n" << report.toStdString();
    }
}

}  // namespace
