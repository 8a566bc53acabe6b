// `vellumix capture-text --in` on real screenshots: a text view and a terminal of numbered lines ("Line 07: The
// quick brown fox ...") beside a sidebar, shown in real windows and taken with `import`, as another screenshot
// tool saves them (no pixel density in the file). Every word that the `tesseract` command reads in the same file
// is read, and in the text view the "Line NN:" label of every line.

#include "support/PaintedOnScreen.h"
#include "support/ProcessRunner.h"
#include "support/TextRecognitionFixtures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

QStringList numberedLines()
{
    QStringList lines;
    quint32 state = 7;
    for (int i = 1; i <= 41; ++i) {
        QString letters;
        for (int k = 0; k < 8; ++k) {
            state = state * 1103515245u + 12345u;
            letters += QChar(u'a' + int((state >> 16) % 26));
        }
        lines << QStringLiteral("Line %1: The quick brown fox jumps over the lazy dog 0123456789 %2")
                     .arg(i, 2, 10, QLatin1Char('0'))
                     .arg(letters);
    }
    return lines;
}

const QStringList kSidebar{QStringLiteral("Explorer"), QStringLiteral("Search"), QStringLiteral("Source Control"),
                           QStringLiteral("Run and Debug"), QStringLiteral("Extensions")};

// Whether `area` of `image` holds pixels far from its `background`.
bool hasInk(const QImage& image, const QRect& area, QRgb background)
{
    for (int y = area.top(); y <= area.bottom() && y < image.height(); ++y)
        for (int x = area.left(); x <= area.right() && x < image.width(); ++x)
            if (std::abs(qGray(image.pixel(x, y)) - qGray(background)) > 80)
                return true;
    return false;
}

class ScreenshotText : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty())
            GTEST_SKIP() << "import (package imagemagick) takes the screenshots";
    }

    // The root window as `import` saves it, once the screen shows what `drawn` waits for.
    QString screenshot(const std::function<bool()>& drawn)
    {
        EXPECT_TRUE(drawn()) << "the screen shows the windows drawn";
        const QString path = folder.filePath(QStringLiteral("screen.png"));
        const ProcessResult taken = ProcessRunner::runWhileProcessingEvents(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
        EXPECT_EQ(taken.exitCode, 0) << taken.err().toStdString();
        return path;
    }

    static QString ourText(const QString& path)
    {
        const ProcessResult read = ProcessRunner::runWhileProcessingEvents(ProcessRunner::vellumixPath(), {QStringLiteral("capture-text"), QStringLiteral("--in"), path});
        EXPECT_EQ(read.exitCode, 0) << read.err().toStdString();
        return QJsonDocument::fromJson(read.standardOutput).object().value(QStringLiteral("text")).toString();
    }

    QTemporaryDir folder;
};

TEST_F(ScreenshotText, aTextViewKeepsEveryLineLabelAndEveryWordTheCommandReads)
{
    // A text view with the desktop's default font beside a dark sidebar.
    QWidget window;
    window.setWindowTitle(QStringLiteral("notes.txt"));
    auto* layout = new QHBoxLayout(&window);
    auto* sidebar = new QListWidget;
    sidebar->addItems(kSidebar);
    sidebar->setFixedWidth(230);
    sidebar->setStyleSheet(QStringLiteral("QListWidget { background: #2b2d31; color: #e8e8ea; border: none; }"));
    auto* view = new QPlainTextEdit;
    view->setPlainText(numberedLines().join(QLatin1Char('\n')));
    layout->addWidget(sidebar);
    layout->addWidget(view);
    window.setGeometry(0, 0, 1400, 1000);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 15000));

    const QString path = screenshot([&] { return waitUntilPaintedOnScreen(window); });
    const QString ours = ourText(path);
    // Every line's label is there; a digit of one may be misread ("Line 1:" for "Line 15:"), as by the command.
    static const QRegularExpression label(QStringLiteral("^Line \\d{1,2}:"), QRegularExpression::MultilineOption);
    qsizetype labels = 0;
    for (auto match = label.globalMatch(ours); match.hasNext(); match.next())
        ++labels;
    EXPECT_EQ(labels, 41) << ours.toStdString();

    const std::optional<QString> theirs = TextRecognitionFixtures::tesseractCommandText(path, true);
    if (!theirs)
        GTEST_SKIP() << "the tesseract command is not installed";
    EXPECT_EQ(TextRecognitionFixtures::wordsLeftOut(kSidebar + numberedLines(), *theirs, ours), QStringList())
        << "ours:\n" << ours.toStdString() << "\ntesseract:\n" << theirs->toStdString();
}

// In a terminal's fixed-width cells the words of the lines stand in aligned columns, which the page layout takes
// apart; none that the command keeps may go missing.
TEST_F(ScreenshotText, aTerminalKeepsEveryWordTheCommandReads)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xterm")).isEmpty())
        GTEST_SKIP() << "xterm is not installed";
    const QString linesPath = folder.filePath(QStringLiteral("lines.txt"));
    const QString sidebarPath = folder.filePath(QStringLiteral("sidebar.txt"));
    for (const auto& [path, lines] : {std::pair{linesPath, numberedLines()}, std::pair{sidebarPath, kSidebar}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    }
    const auto terminal = [](const QString& title, const QString& geometry, const QString& background, const QString& ink,
                             const QString& file) {
        auto process = std::make_unique<QProcess>();
        process->start(QStringLiteral("xterm"), {QStringLiteral("-T"), title, QStringLiteral("-geometry"), geometry, QStringLiteral("-bg"), background,
                                                 QStringLiteral("-fg"), ink, QStringLiteral("-fa"), QStringLiteral("DejaVu Sans Mono"),
                                                 QStringLiteral("-fs"), QStringLiteral("11"), QStringLiteral("-e"), QStringLiteral("sh"),
                                                 QStringLiteral("-c"), QStringLiteral("cat \"$0\"; sleep 600"), file});
        return process;
    };
    const auto sidebar = terminal(QStringLiteral("sidebar"), QStringLiteral("22x60+0+0"), QStringLiteral("#2b2d31"), QStringLiteral("#e8e8ea"), sidebarPath);
    const auto content = terminal(QStringLiteral("numbered lines"), QStringLiteral("150x60+230+0"), QStringLiteral("#f6f6f7"), QStringLiteral("#222222"), linesPath);
    const auto stop = [](QProcess& process) {
        process.terminate();
        process.waitForFinished(5000);
    };
    ASSERT_TRUE(sidebar->waitForStarted() && content->waitForStarted());
    for (const QString& title : {QStringLiteral("sidebar"), QStringLiteral("numbered lines")})
        ASSERT_EQ(ProcessRunner::runWhileProcessingEvents(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--name"), title}).exitCode, 0);

    // The terminals have drawn their text: ink on both, and the screen no longer changes from one look to the next.
    const auto terminalsDrawn = [] {
        QImage previous;
        return QTest::qWaitFor([&] {
            const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
            const bool settled = screen == previous && hasInk(screen, QRect(10, 40, 140, 100), qRgb(0x2b, 0x2d, 0x31))
                && hasInk(screen, QRect(240, 40, 600, 700), qRgb(0xf6, 0xf6, 0xf7));
            previous = screen;
            return settled;
        }, 15000);
    };
    const QString path = screenshot(terminalsDrawn);
    const QString ours = ourText(path);
    const std::optional<QString> theirs = TextRecognitionFixtures::tesseractCommandText(path, true);
    stop(*sidebar);
    stop(*content);
    if (!theirs)
        GTEST_SKIP() << "the tesseract command is not installed";
    EXPECT_EQ(TextRecognitionFixtures::wordsLeftOut(kSidebar + numberedLines(), *theirs, ours), QStringList())
        << "ours:\n" << ours.toStdString() << "\ntesseract:\n" << theirs->toStdString();
}

}  // namespace
