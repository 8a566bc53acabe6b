// Text recognition of the text corpus's pages the way a person gets it in the application: the area captured to a
// Quick Access thumbnail by a capture-area link, then the thumbnail's OCR button, and the text read from the OCR
// Result window. The picture the button reads is the area as the screen shows it; its rows are read once and in
// order, with no more characters wrong than `vellumix capture-text --in` is allowed on the same page, and never
// worse than the `tesseract` command reading the captured picture as one block.

#include "support/AccessibleWindows.h"
#include "support/AppProcess.h"
#include "support/CorpusPages.h"
#include "support/PagesOnScreen.h"
#include "support/ProcessRunner.h"
#include "support/QuickAccessWindows.h"
#include "support/RowByRowReading.h"
#include "support/TextRecognitionFixtures.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace ThumbnailTextRecognitionCorpusX11 {

using Font = PagesOnScreen::Font;
using Framing = PagesOnScreen::Framing;
using RowByRowReading::Shortfall;

constexpr int kColumns = PagesOnScreen::terminalColumns;
constexpr int kRows = PagesOnScreen::terminalRows;

// A page of the corpus, and how far its reading may fall short (as through capture-text).
struct Page
{
    const char* name;
    std::function<PagesOnScreen::Shown(PagesOnScreen&)> show;
    Shortfall allowed;
    bool needsGtk = false;
};

void PrintTo(const Page& page, std::ostream* os)
{
    *os << page.name;
}

const Page pages[] = {
    {"SyslogInAPagerInDejaVuSansMono",
     [](PagesOnScreen& on) { return on.terminalPage(PagesOnScreen::syslogLines(), Font::dejaVu10, kColumns, kRows, Framing::text); },
     {}},
    {"SyslogInAPagerInXtermsBitmapFont",
     [](PagesOnScreen& on) { return on.terminalPage(PagesOnScreen::syslogLines(), Font::fixed, kColumns, kRows, Framing::text); },
     {}},
    {"BitmapFontWithTheWindowsFrameAndTheDesktopAround",
     [](PagesOnScreen& on) { return on.terminalPage(CorpusPages::syslog(20, 79), Font::fixed, 80, 8, Framing::frameAndDesktop); },
     {0.03, 0.002, 1, 1}},
    {"RowsCutByTheAreasEdges",
     [](PagesOnScreen& on) { return on.terminalPage(PagesOnScreen::syslogLines(), Font::dejaVu10, kColumns, 12, Framing::rowsCutByTheEdges); },
     {}},
    {"TableAlignedIntoColumns",
     [](PagesOnScreen& on) { return on.terminalPage(CorpusPages::table(30, kColumns - 1), Font::dejaVu10, kColumns, kRows, Framing::text); },
     {0.03, 0.002, 0}},
    {"QtDialog", [](PagesOnScreen& on) { return on.qtDialogPage(); }, {}},
    {"GtkDialog", [](PagesOnScreen& on) { return on.unsavedDocumentDialogPage(); }, {}, true},
    {"InterfaceTextNinePixelsHigh", [](PagesOnScreen& on) { return on.smallInterfaceTextPage(); }, {}},
    {"ChineseInterfaceText", [](PagesOnScreen& on) { return on.chineseInterfacePage(); }, {}},
};

const QString resultTitle = QStringLiteral("OCR Result");

// The recognised text the OCR Result window shows once the reading is done: its text field, beside the window's
// headline and its Copy All button.
QString recognisedText(const AppProcess& app)
{
    EXPECT_TRUE(app.waitForWindowTitled(resultTitle, 30000)) << "the OCR Result window opens\n" << app.log().toStdString();
    const QStringList chrome{resultTitle, QStringLiteral("Recognized Text"), QStringLiteral("Copy All")};
    QString text;
    const bool read = Desktop::waitUntil([&] {
        const QStringList texts = AccessibleWindows::texts(app.pid(), resultTitle);
        if (!texts.contains(QStringLiteral("Copy All")))
            return false;
        for (const QString& shown : texts) {
            if (!chrome.contains(shown) && shown.size() > text.size())
                text = shown;
        }
        return true;
    }, 180000);
    EXPECT_TRUE(read) << "the OCR Result window shows what it read\n" << app.log().toStdString();
    return text;
}

// The picture the capture kept, the newest of the history (the one its thumbnail reads), once it is written.
QImage capturedPicture(const AppProcess& app)
{
    QImage picture;
    Desktop::waitUntil([&] {
        const QList<QImage> images = app.historyImages();
        picture = images.isEmpty() ? QImage() : images.last();
        return !picture.isNull();
    });
    return picture;
}

class ThumbnailTextRecognitionCorpus : public testing::TestWithParam<Page>
{
protected:
    void SetUp() override
    {
        if (const std::optional<QString> tool = PagesOnScreen::missingTool())
            GTEST_SKIP() << tool->toStdString() << " is not installed";
        if (QStandardPaths::findExecutable(QStringLiteral("tesseract")).isEmpty())
            GTEST_SKIP() << "tesseract is not installed";
        if (GetParam().needsGtk && !PagesOnScreen::hasGtk())
            GTEST_SKIP() << "GTK 3 for Python is not installed";
    }

    QTemporaryDir m_folder;
    PagesOnScreen m_pages{m_folder.path()};
};

INSTANTIATE_TEST_SUITE_P(Pages, ThumbnailTextRecognitionCorpus, testing::ValuesIn(pages),
                         [](const testing::TestParamInfo<Page>& page) { return std::string(page.param.name); });

TEST_P(ThumbnailTextRecognitionCorpus, TheOcrButtonReadsThePageRowByRow)
{
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    // The pointer away from every page: the capture takes what the screen shows.
    ASSERT_TRUE(Desktop::xdotool({"mousemove", "5", "1000"}));
    const PagesOnScreen::Shown shown = GetParam().show(m_pages);
    ASSERT_FALSE(shown.area.isEmpty());
    ASSERT_FALSE(shown.rows.isEmpty());

    const QRect thumbnail = QuickAccessWindows::captureAreaToThumbnail(app, shown.area);
    ASSERT_TRUE(thumbnail.isValid());
    // What the button reads: the area as the screen shows it, before the result's window opens over it.
    const QImage picture = capturedPicture(app);
    ASSERT_FALSE(picture.isNull()) << "the capture is in the history";
    EXPECT_EQ(picture.size(), shown.area.size());
    EXPECT_TRUE(picture.convertToFormat(QImage::Format_RGB32) == Desktop::screenshot(shown.area).convertToFormat(QImage::Format_RGB32))
        << "the picture is the area, pixel for pixel";

    ASSERT_NO_FATAL_FAILURE(QuickAccessWindows::pressOcrButton(thumbnail));
    const QString ours = recognisedText(app);

    const QString path = QDir(m_folder.path()).filePath(QStringLiteral("captured.png"));
    ASSERT_TRUE(picture.save(path));
    const std::optional<QString> theirs = TextRecognitionFixtures::tesseractBlockText(path);
    ASSERT_TRUE(theirs) << "the tesseract command reads the picture";
    RowByRowReading::expectReadRowByRow(shown.rows, ours, *theirs, GetParam().allowed);

    if (HasFailure()) {
        // Whether the command line reads the same picture otherwise: then the reading behind the button differs.
        const ProcessResult read = ProcessRunner::runWhileProcessingEvents(ProcessRunner::vellumixPath(), {QStringLiteral("capture-text"), QStringLiteral("--in"), path});
        const QString command = QJsonDocument::fromJson(read.standardOutput).object().value(QStringLiteral("text")).toString();
        ADD_FAILURE() << "capture-text --in reads the captured picture " << (command == ours ? "alike" : "otherwise") << ":\n"
                      << command.toStdString();
    }
}

}  // namespace ThumbnailTextRecognitionCorpusX11
