#include "Platform/LogCategories.h"
#include "Platform/SystemLog.h"

#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <syslog.h>
#include <unistd.h>

namespace {

using Mode = SystemLog::Mode;
using Destinations = SystemLog::Destinations;

// A pipe standing in for standard error (never a terminal).
class StandardErrorPipe
{
public:
    StandardErrorPipe()
    {
        EXPECT_EQ(::pipe2(m_ends, O_NONBLOCK | O_CLOEXEC), 0);
    }
    ~StandardErrorPipe()
    {
        ::close(m_ends[0]);
        ::close(m_ends[1]);
    }
    int writeEnd() const { return m_ends[1]; }
    QByteArray drain() const
    {
        QByteArray text;
        char buffer[4096];
        ssize_t count = 0;
        while ((count = ::read(m_ends[0], buffer, sizeof buffer)) > 0)
            text.append(buffer, count);
        return text;
    }

private:
    int m_ends[2] {-1, -1};
};

// A listening syslog socket, as journald or rsyslog provide at /dev/log.
class JournalSocket
{
public:
    explicit JournalSocket(const QString& path)
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray encoded = QFile::encodeName(path);
        std::memcpy(address.sun_path, encoded.constData(), std::size_t(encoded.size()));
        m_descriptor = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        EXPECT_EQ(::bind(m_descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    }
    ~JournalSocket() { ::close(m_descriptor); }

private:
    int m_descriptor = -1;
};

struct JournalEntry
{
    int priority;
    QByteArray line;
};

TEST(SystemLog, StandardErrorOnlyInApplicationModeWhenATerminalOrNoJournal)
{
    struct Case
    {
        Mode mode;
        bool journalReachable;
        bool terminal;
        bool standardError;
    };
    const Case cases[] = {
        {Mode::application, true, false, false},
        {Mode::application, true, true, true},
        {Mode::application, false, false, true},
        {Mode::application, false, true, true},
        // The command line's stdout and stderr carry only its JSON.
        {Mode::commandLine, true, true, false},
        {Mode::commandLine, false, false, false},
        {Mode::commandLine, false, true, false},
    };
    for (const Case& c : cases) {
        const Destinations destinations = SystemLog::destinationsFor(c.mode, c.journalReachable, c.terminal);
        EXPECT_TRUE(destinations.journal);
        EXPECT_EQ(destinations.standardError, c.standardError)
            << int(c.mode) << " journal=" << c.journalReachable << " terminal=" << c.terminal;
    }
}

TEST(SystemLog, TheJournalIsReachableOnlyThroughAListeningSocket)
{
    QTemporaryDir folder;
    EXPECT_FALSE(SystemLog::journalReachable(folder.filePath("missing")));
    {
        QFile plain(folder.filePath("plain"));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(SystemLog::journalReachable(folder.filePath("plain")));
    {
        const JournalSocket socket(folder.filePath("dev-log"));
        EXPECT_TRUE(SystemLog::journalReachable(folder.filePath("dev-log")));
    }
    // A socket file left behind by a journal that is gone accepts nothing.
    EXPECT_FALSE(SystemLog::journalReachable(folder.filePath("dev-log")));
}

TEST(SystemLog, ApplicationModeWithoutAJournalWritesCategoryMessagesToStandardError)
{
    QTemporaryDir folder;
    StandardErrorPipe standardError;
    auto log = SystemLog::forMode(Mode::application, folder.filePath("no-journal"), standardError.writeEnd());
    ASSERT_TRUE(log->destinations().standardError);

    // Routed through Qt's own logging, as every category message is.
    SystemLog::install(std::move(log));
    qCCritical(lcStorage).noquote() << "cannot write settings at /x: disk full %s %n";
    qCDebug(lcCapture) << "not enabled";
    // Qt's own warnings, in its categories and in the default one, go the same way.
    const QLoggingCategory qtPlatform("qt.qpa.xcb");
    qCWarning(qtPlatform, "could not connect to display");
    qWarning("QSystemTrayIcon::setVisible: No Icon set");
    SystemLog::install(nullptr);

    EXPECT_EQ(standardError.drain(), QByteArray("[vellumix.storage] cannot write settings at /x: disk full %s %n\n"
                                                "[qt.qpa.xcb] could not connect to display\n"
                                                "[default] QSystemTrayIcon::setVisible: No Icon set\n"));
}

TEST(SystemLog, CommandLineModeLeavesStandardErrorToTheJson)
{
    QTemporaryDir folder;
    StandardErrorPipe standardError;
    auto log = SystemLog::forMode(Mode::commandLine, folder.filePath("no-journal"), standardError.writeEnd());
    EXPECT_FALSE(log->destinations().standardError);
    log->write(QtCriticalMsg, "vellumix.cli", QStringLiteral("lost rather than mixed into the JSON"));
    EXPECT_TRUE(standardError.drain().isEmpty());
}

TEST(SystemLog, JournalLinesCarryTheCategoryAndTheLevelsPriority)
{
    std::vector<JournalEntry> journal;
    StandardErrorPipe standardError;
    const SystemLog log({true, false},
                        [&](int priority, const QByteArray& line) { journal.push_back({priority, line}); },
                        standardError.writeEnd());
    log.write(QtCriticalMsg, "vellumix.capture", QStringLiteral("grab failed: %1 café"));
    log.write(QtWarningMsg, "vellumix.ocr", QStringLiteral("w"));
    log.write(QtInfoMsg, "vellumix.app", QStringLiteral("i"));
    log.write(QtDebugMsg, nullptr, QStringLiteral("d"));

    ASSERT_EQ(journal.size(), 4u);
    EXPECT_EQ(journal[0].priority, LOG_ERR);
    EXPECT_EQ(journal[0].line, QStringLiteral("[vellumix.capture] grab failed: %1 café").toUtf8());
    EXPECT_EQ(journal[1].priority, LOG_WARNING);
    EXPECT_EQ(journal[2].priority, LOG_INFO);
    EXPECT_EQ(journal[3].priority, LOG_DEBUG);
    EXPECT_EQ(journal[3].line, QByteArray("[default] d"));
    EXPECT_TRUE(standardError.drain().isEmpty());
}

TEST(SystemLog, CategoriesLogWarningsByDefaultAndDebugWhenTheRulesSaySo)
{
    const QLoggingCategory* categories[] = {&lcCapture(), &lcStorage(), &lcOcr(), &lcCli(), &lcAnnotation(),
                                            &lcApp(), &lcPreferences(), &lcLoginItem()};
    for (const QLoggingCategory* category : categories) {
        EXPECT_TRUE(QByteArray(category->categoryName()).startsWith("vellumix.")) << category->categoryName();
        EXPECT_TRUE(category->isCriticalEnabled()) << category->categoryName();
        EXPECT_TRUE(category->isWarningEnabled()) << category->categoryName();
        EXPECT_FALSE(category->isDebugEnabled()) << category->categoryName();
    }
    // The same rules QT_LOGGING_RULES carries.
    QLoggingCategory::setFilterRules(QStringLiteral("vellumix.capture.debug=true"));
    EXPECT_TRUE(lcCapture().isDebugEnabled());
    EXPECT_FALSE(lcStorage().isDebugEnabled());
    QLoggingCategory::setFilterRules(QString());
    EXPECT_FALSE(lcCapture().isDebugEnabled());
}

}  // namespace
