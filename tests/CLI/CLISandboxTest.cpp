/*
 * Exercises the check that confines command-line paths to a root named by an environment variable,
 * using real folders and symbolic links in a temporary directory. The fixture builds an allowed
 * folder and a sibling outside it, then points the variable at the first. Tests plant links and
 * compare either the resolved path that validated returns or the message taken from the CLIError
 * it throws. The variable belongs to the whole process, so it is unset again after a test.
 */
#include "CLI/CLIError.h"
#include "CLI/CLISandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

class CLISandboxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        // The temporary folder itself may sit behind a link (/tmp on some systems): compare real paths.
        base = QFileInfo(temp.path()).canonicalFilePath();
        box = base + QStringLiteral("/box");
        outside = base + QStringLiteral("/outside");
        ASSERT_TRUE(QDir().mkpath(box));
        ASSERT_TRUE(QDir().mkpath(outside));
        // The root travels through the environment because validated takes only a flag and a path.
        // It must be set before the first call in a test.
        qputenv("VELLUMIX_SANDBOX_ROOT", QFile::encodeName(box));
    }
    void TearDown() override { qunsetenv("VELLUMIX_SANDBOX_ROOT"); }

    static void link(const QString& target, const QString& at)
    {
        // symlink does not require the target to exist, which lets the tests plant dangling links
        // and loops. A failed assertion leaves only this helper, not the calling test.
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()), 0);
    }

    // The violation's text, or nothing when the path passes.
    static std::optional<QString> violation(const QString& flag, const QString& value)
    {
        // Only CLIError is turned into text; another exception type would escape and fail the
        // test. The kind is checked without stopping, so the message still reaches the caller's
        // comparison.
        try {
            CLISandbox::validated(flag, value);
            return std::nullopt;
        } catch (const CLIError& error) {
            EXPECT_EQ(error.kind(), CLIError::Kind::sandboxViolation);
            return error.errorDescription();
        }
    }

    QTemporaryDir temp;
    QString base;
    QString box;
    QString outside;
};

TEST_F(CLISandboxTest, AcceptsPathsInsideTheRootAndRefusesOthers)
{
    struct Case
    {
        QString path;
        bool inside;
    };
    // The root itself counts as inside, and so do files that do not exist yet. "/boxes" and
    // "/boxes/a.png" start with the same characters as "/box", so a plain prefix comparison would
    // wrongly accept them.
    const std::vector<Case> cases{
        {box + "/a.png", true},
        {box, true},
        {box + "/", true},
        {box + "/new/dir/a.png", true},
        {box + "/./sub/../a.png", true},
        {base + "/boxes/a.png", false},
        {box + "es", false},
        {box + "/../a.png", false},
        {box + "/new/../../a.png", false},
        {"/", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!violation("out", c.path).has_value(), c.inside) << c.path.toStdString();
}

TEST_F(CLISandboxTest, ResolvedPathIsWhatTheCommandUses)
{
    EXPECT_EQ(CLISandbox::validated("out", box + "/new/./dir/../a.png"), box + "/new/a.png");
    link(box + "/real", box + "/alias");
    EXPECT_EQ(CLISandbox::validated("out", box + "/alias/x.png"), box + "/real/x.png");
}

TEST_F(CLISandboxTest, RelativePathsResolveAgainstTheCurrentDirectory)
{
    // The current directory is shared by the whole process, so it is put back before the temporary
    // folder is removed.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(box));
    EXPECT_EQ(CLISandbox::validated("out", "shot.png"), box + "/shot.png");
    EXPECT_TRUE(violation("out", "../shot.png").has_value());
    QDir::setCurrent(previous);
}

TEST_F(CLISandboxTest, ViolationNamesTheFlagAndBothResolvedPaths)
{
    // "boxes" is never created, yet the ".." after it cancels it, so the message names
    // outside/s.json.
    EXPECT_EQ(violation("shapes", base + "/boxes/../outside/s.json"),
              QStringLiteral("--shapes \"%1/s.json\" is outside the sandbox root \"%2\" (set by VELLUMIX_SANDBOX_ROOT)")
                  .arg(outside, box));
}

TEST_F(CLISandboxTest, LinksAreResolvedBeforeTheComparison)
{
    link(outside, box + "/escape");
    // The reverse case: a path spelled outside the root enters it through a link and is accepted,
    // because the resolved place decides.
    link(box, outside + "/into");
    EXPECT_EQ(violation("out", box + "/escape/a.png"),
              QStringLiteral("--out \"%1/a.png\" is outside the sandbox root \"%2\" (set by VELLUMIX_SANDBOX_ROOT)")
                  .arg(outside, box));
    EXPECT_EQ(CLISandbox::validated("in", outside + "/into/a.png"), box + "/a.png");
}

TEST_F(CLISandboxTest, RootGivenThroughALinkOrWithATrailingSlash)
{
    link(box, base + "/box-link");
    qputenv("VELLUMIX_SANDBOX_ROOT", QFile::encodeName(base + "/box-link/"));
    EXPECT_EQ(CLISandbox::validated("out", box + "/a.png"), box + "/a.png");
    EXPECT_EQ(CLISandbox::validated("out", base + "/box-link/a.png"), box + "/a.png");
    EXPECT_TRUE(violation("out", outside + "/a.png").has_value());
}

TEST_F(CLISandboxTest, DanglingLinksAreFollowedToWhereAWriteWouldLand)
{
    // A link to a file that does not exist yet: writing through it would create the file outside.
    link(outside + "/planted.png", box + "/evil.png");
    EXPECT_EQ(violation("out", box + "/evil.png"),
              QStringLiteral("--out \"%1/planted.png\" is outside the sandbox root \"%2\" (set by VELLUMIX_SANDBOX_ROOT)")
                  .arg(outside, box));
    // A dangling directory link, with components below it.
    link(outside + "/not-yet", box + "/evil-dir");
    EXPECT_TRUE(violation("out", box + "/evil-dir/deep/a.png").has_value());
    // A relative dangling link that stays inside passes, resolved to its target.
    link("later/b.png", box + "/fine.png");
    EXPECT_EQ(CLISandbox::validated("out", box + "/fine.png"), box + "/later/b.png");
    EXPECT_FALSE(QFile::exists(outside + "/planted.png"));
}

TEST_F(CLISandboxTest, RelativeLinkClimbingOutIsRefused)
{
    // A relative target counts from the folder that holds the link, so from box "../outside"
    // reaches the sibling folder.
    link("../outside", box + "/up");
    EXPECT_TRUE(violation("out", box + "/up/a.png").has_value());
    link("../../outside/x.png", box + "/sub-target");
    EXPECT_TRUE(violation("out", box + "/sub-target").has_value());
}

TEST_F(CLISandboxTest, LinkLoopsAreRefused)
{
    // Each link points at the other, so following them never ends at a real place; the check has
    // to stop and refuse.
    link(box + "/loop-b", box + "/loop-a");
    link(box + "/loop-a", box + "/loop-b");
    EXPECT_TRUE(violation("out", box + "/loop-a/x.png").has_value());
}

TEST(CLISandboxOffTest, UnsetOrEmptyRootLeavesPathsUnchanged)
{
    qunsetenv("VELLUMIX_SANDBOX_ROOT");
    EXPECT_FALSE(CLISandbox::root().has_value());
    // With no root the text comes back exactly as given, not even tidied of its "./".
    EXPECT_EQ(CLISandbox::validated("out", "../x/./a.png"), QStringLiteral("../x/./a.png"));
    qputenv("VELLUMIX_SANDBOX_ROOT", "");
    EXPECT_FALSE(CLISandbox::root().has_value());
    EXPECT_EQ(CLISandbox::validated("out", "/etc/../a.png"), QStringLiteral("/etc/../a.png"));
    qunsetenv("VELLUMIX_SANDBOX_ROOT");
}

TEST(CLISandboxContainmentTest, ComparesWholeComponents)
{
    EXPECT_TRUE(CLISandbox::isPath("/tmp/box", "/tmp/box"));
    EXPECT_TRUE(CLISandbox::isPath("/tmp/box/a", "/tmp/box/"));
    EXPECT_FALSE(CLISandbox::isPath("/tmp/boxes/a", "/tmp/box"));
    EXPECT_FALSE(CLISandbox::isPath("/tmp", "/tmp/box"));
    EXPECT_TRUE(CLISandbox::isPath("/anything", "/"));
}

}  // namespace
