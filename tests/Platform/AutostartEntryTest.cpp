/*
 * Checks the autostart entry by decoding the Exec value it produces and by registering, hiding and
 * reading entries in a temporary folder. programOf() undoes both layers of escaping, so a path can
 * be compared with what a desktop would start, not just with literal text. The file tests share a
 * fixture with a user and a system folder under one root. Each call of entry() builds a new object
 * there, so the steps of a test meet through the files on disk.
 */
#include "Platform/AutostartEntry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// How a desktop reads an Exec value with one quoted argument: string escapes first, then the quoting rules.
QString programOf(const QString& exec)
{
    // This layer has to come off first: a quote in a path is stored as two backslashes and a
    // quote, becomes one backslash and a quote here, and a bare quote in the second pass.
    QString unescaped;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        if (exec[i] == u'\\' && i + 1 < exec.size()) {
            const QChar next = exec[++i];
            unescaped += next == u'n' ? QChar(u'\n') : next == u't' ? QChar(u'\t') : next == u'r' ? QChar(u'\r') : next;
        } else if (exec[i] == u'%' && i + 1 < exec.size() && exec[i + 1] == u'%') {
            unescaped += u'%';
            ++i;
        } else {
            unescaped += exec[i];
        }
    }
    // The size check keeps a lone quote from counting as both the opening and the closing one.
    if (unescaped.size() < 2 || !unescaped.startsWith(u'"') || !unescaped.endsWith(u'"'))
        return "<not one quoted argument>";
    QString program;
    for (qsizetype i = 1; i + 1 < unescaped.size(); ++i) {
        if (unescaped[i] == u'\\') {
            const QChar next = unescaped[++i];
            // Within quotes only these four characters may follow a backslash. The text returned
            // equals no path in the cases, so the comparison fails and shows the reason.
            if (next != u'"' && next != u'`' && next != u'$' && next != u'\\')
                return "<bad escape>";
            program += next;
        } else if (unescaped[i] == u'"' || unescaped[i] == u'`' || unescaped[i] == u'$') {
            return "<unescaped reserved character>";
        } else {
            program += unescaped[i];
        }
    }
    return program;
}

TEST(AutostartEntryTest, ExecQuotesThePathSoItStaysOneArgument)
{
    struct Case
    {
        QString path;
        QString exec;  // empty: only the round trip is checked
    };
    // A backslash in a path becomes four: quoting doubles it, then the string escape doubles each
    // of the two.
    const Case cases[] = {
        {"/usr/bin/vellumix", R"("/usr/bin/vellumix")"},
        {"/opt/My Apps/vellumix", R"("/opt/My Apps/vellumix")"},
        {R"(/tmp/a"b/vellumix)", R"("/tmp/a\\"b/vellumix")"},
        {"/tmp/$HOME/`id`/vellumix", R"("/tmp/\\$HOME/\\`id\\`/vellumix")"},
        {R"(/tmp/back\slash)", R"("/tmp/back\\\\slash")"},
        {"/tmp/100%/vellumix", R"("/tmp/100%%/vellumix")"},
        {"/tmp/it's here/vellumix", R"("/tmp/it's here/vellumix")"},
        {"/tmp/line\nbreak;&|<>*?#()~/vellumix", {}},
        {"/tmp/tab\there/vellumix", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QString exec = AutostartEntry::execValue(c.path);
        if (!c.exec.isEmpty()) {
            EXPECT_EQ(exec, c.exec);
        }
        // A raw line feed would end the Exec line in the desktop file and cut the path short.
        EXPECT_FALSE(exec.contains(u'\n'));
        EXPECT_EQ(programOf(exec), c.path);
    }
}

// GoogleTest builds a new fixture for each test, so each starts with an empty root, which
// QTemporaryDir removes afterwards.
class AutostartEntryFiles : public ::testing::Test
{
protected:
    QString userDir() const { return root.path() + "/user/autostart"; }
    QString systemDir() const { return root.path() + "/system/autostart"; }
    // The blank in the program's path makes the written Exec value depend on its quotes.
    AutostartEntry entry() const { return AutostartEntry(userDir(), "/opt/Vellumix Build/vellumix", {systemDir()}); }
    QString contents() const
    {
        QFile file(entry().filePath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    void writeUserEntry(const QByteArray& text) const
    {
        // Opening a file does not create its folder. WriteOnly empties an existing file, so each
        // call replaces the entry before it.
        QDir().mkpath(userDir());
        QFile file(entry().filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QTemporaryDir root;
};

TEST_F(AutostartEntryFiles, RegisterWritesAnEntryAndUnregisterRemovesIt)
{
    EXPECT_EQ(entry().status(), AutostartEntry::Status::notRegistered);
    EXPECT_EQ(entry().registerEntry(), "");
    EXPECT_EQ(entry().status(), AutostartEntry::Status::enabled);
    // The line feeds at both ends pin the whole line: the key starts it and nothing follows the
    // closing quote.
    EXPECT_TRUE(contents().contains("\nExec=\"/opt/Vellumix Build/vellumix\"\n")) << contents().toStdString();
    EXPECT_EQ(entry().unregisterEntry(), "");
    EXPECT_FALSE(QFile::exists(entry().filePath()));
}

// A user entry overrides the system entry of the same file name. Deleting the user's file would
// bring the system one back, so unregistering must leave a file that says Hidden.
TEST_F(AutostartEntryFiles, ASystemWideEntryIsHiddenInsteadOfLeftRunning)
{
    QDir().mkpath(systemDir());
    QFile system(systemDir() + "/app.vellumix.Vellumix.desktop");
    ASSERT_TRUE(system.open(QIODevice::WriteOnly));
    system.write("[Desktop Entry]\nType=Application\nExec=vellumix\n");
    // Closing writes out the buffered text before entry() looks at the file.
    system.close();
    ASSERT_EQ(entry().registerEntry(), "");
    ASSERT_EQ(entry().unregisterEntry(), "");
    EXPECT_TRUE(contents().contains("Hidden=true"));
    EXPECT_EQ(entry().status(), AutostartEntry::Status::notRegistered);
}

TEST_F(AutostartEntryFiles, StatusReadsHiddenAndSwitchedOffEntries)
{
    struct Case
    {
        QByteArray text;
        AutostartEntry::Status status;
    };
    // Hidden counts only in the [Desktop Entry] group, so the same key under [Other] leaves the
    // entry enabled. A file that exists but is empty is not a registration.
    const Case cases[] = {
        {"[Desktop Entry]\nExec=vellumix\n", AutostartEntry::Status::enabled},
        {"[Desktop Entry]\nExec=vellumix\nHidden=true\n", AutostartEntry::Status::notRegistered},
        {"[Desktop Entry]\nExec=vellumix\nX-GNOME-Autostart-enabled=false\n", AutostartEntry::Status::notRegistered},
        {"[Other]\nHidden=true\n[Desktop Entry]\nExec=vellumix\n", AutostartEntry::Status::enabled},
        {"", AutostartEntry::Status::notRegistered},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        writeUserEntry(c.text);
        EXPECT_EQ(entry().status(), c.status);
    }
}

}  // namespace
