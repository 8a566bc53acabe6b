/*
 * Checks that a hidden temporary name is told apart from foreign files and yields its owner's
 * process id, first over a table of fixed names, then on names made by this process.
 */
#include "Platform/OwnTemporaryFiles.h"

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

TEST(OwnTemporaryFilesTest, OnlyOurHiddenNamesAreRecognisedWithTheirOwner)
{
    struct Case
    {
        const char* name;
        // 0 means the name is recognised but carries no process id; nullopt means it is not ours
        // at all.
        std::optional<qint64> owner;
    };
    const Case cases[] = {
        {".defaults.json.vellumix-4242-1k9z", 4242},
        {".a b (2).png.vellumix-7-0", 7},
        {".defaults.json.vellumix-1k9z", 0},  // an earlier version's: no owner to ask
        {".x Edited.mov.vellumix-0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0", 0},
        {"defaults.json.vellumix-4242-1k9z", std::nullopt},  // not hidden
        {".defaults.json.vellumix-", std::nullopt},
        {".defaults.json.vellumix-4242-", std::nullopt},
        {".vellumix-4242-1k9z", std::nullopt},              // no final name
        {".notes.vellumix-draft copy", std::nullopt},
        {".x.png.vellumix-0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OwnTemporaryFiles::ownerOf(QString::fromUtf8(c.name)), c.owner) << c.name;

    const QString made = OwnTemporaryFiles::nameFor(QStringLiteral("Screenshot 2026-01-02 at 10.00.00.png"));
    EXPECT_TRUE(made.startsWith(QStringLiteral(".Screenshot 2026-01-02 at 10.00.00.png.vellumix-"))) << made.toStdString();
    EXPECT_EQ(OwnTemporaryFiles::ownerOf(made), qint64(::getpid()));
    // Both calls share the final name and process id, so only the part after the id can keep two
    // temporary files from colliding.
    EXPECT_NE(made, OwnTemporaryFiles::nameFor(QStringLiteral("Screenshot 2026-01-02 at 10.00.00.png")));
}

}  // namespace
