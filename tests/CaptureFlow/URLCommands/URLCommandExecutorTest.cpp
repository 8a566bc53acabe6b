// The link executor over a recording double of its callbacks: which callbacks each command reaches, in which
// order, with which region, display and image, and the warnings it shows instead.
#include "CaptureFlow/URLCommands/URLCommandExecutor.h"
#include "support/RecordingURLCommandOperations.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

using Fake = RecordingURLCommandOperations;

// Parses a link of a test. One that does not parse is reported with its text, and a harmless
// command takes its place, so the caller gets a value and the remaining entries of a table are
// still checked.
VellumixURLCommand command(const char* url)
{
    const std::optional<VellumixURLCommand> parsed = VellumixURLCommand::parse(QUrl(QString::fromUtf8(url)));
    EXPECT_TRUE(parsed) << url;
    return parsed.value_or(VellumixURLCommand{VellumixURLCommand::OpenHistory{}});
}

// Processes events in slices of at most about 10 ms until the condition holds or five seconds have
// passed. The condition is asked once more at the end, so an effect of the last slice still
// counts.
bool settle(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// One fake serves a whole test. Its files, clipboard and stored completions last from one run to
// the next, and run() empties just the list of calls.
class URLCommandExecutorTest : public ::testing::Test
{
protected:
    // Returns a copy of the calls made by the time execute() returns. Calls that come later, from
    // a slow load or a completion, have to be read from fake.state->calls.
    QStringList run(const char* url)
    {
        fake.state->calls.clear();
        // The executor is a temporary and is gone after this statement. Whatever a command still
        // has to do, such as pinning an image that loads slowly, must not depend on it being
        // alive.
        URLCommandExecutor(fake.make()).execute(command(url));
        return fake.state->calls;
    }

    Fake fake;
};

// A link and the complete list of calls it leads to. The lists are compared whole, so a surplus
// call or another order fails as well as a missing one.
struct Dispatch
{
    const char* url;
    QStringList calls;
};

// Regions are pixels in links and global points on the 1920 x 1080 screen 11 (scale 1) in the calls.
const Dispatch dispatches[] = {
    {"vellumix://capture-area?action=save", {"startCapture(Area, save)"}},
    {"vellumix://capture-area", {"startCapture(Area, none)"}},
    {"vellumix://capture-area?x=0&y=0&width=100&height=50&action=copy", {"captureSelection(11:0,0,100x50, copy)"}},
    {"vellumix://capture-area?x=10&y=20&width=30&height=40&display=1", {"captureSelection(11:10,20,30x40, none)"}},
    {"vellumix://capture-area?x=10&y=20&width=30&height=40&display-id=11", {"captureSelection(11:10,20,30x40, none)"}},
    {"vellumix://capture-previous-area?action=pin", {"replayLastCapture(pin)"}},
    {"vellumix://capture-fullscreen?action=ocr&linebreaks=no", {"startFullScreenCapture(none, ocr(joined))"}},
    {"vellumix://capture-fullscreen?display=1", {"startFullScreenCapture(11, none)"}},
    {"vellumix://capture-fullscreen?display-id=11&action=annotate", {"startFullScreenCapture(11, annotate)"}},
    {"vellumix://capture-window?action=annotate", {"startCapture(Window, annotate)"}},
    // Without a region the countdown has no target: the all-in-one overlay, without the seconds or the action.
    {"vellumix://self-timer?seconds=3&action=save", {"startAllInOneCapture"}},
    {"vellumix://self-timer?x=0&y=0&width=10&height=10&seconds=3&action=save",
     {"startSelfTimerCapture(11:0,0,10x10, 3, save)"}},
    {"vellumix://self-timer?x=0&y=0&width=10&height=10", {"startSelfTimerCapture(11:0,0,10x10, none, none)"}},
    {"vellumix://scrolling-capture?autoscroll=no", {"startScrollingCapture(none, false)"}},
    {"vellumix://scrolling-capture?x=0&y=0&width=10&height=10", {"startScrollingCapture(11:0,0,10x10, none)"}},
    {"vellumix://capture-text", {"startAllInOneCapture"}},
    {"vellumix://capture-text?x=0&y=0&width=10&height=10&linebreaks=false", {"captureSelection(11:0,0,10x10, ocr(joined))"}},
    {"vellumix://capture-text?x=0&y=0&width=10&height=10", {"captureSelection(11:0,0,10x10, ocr(lines))"}},
    {"vellumix://open-settings?tab=History", {"openSettings(\"History\")"}},
    {"vellumix://open-settings", {"openSettings(none)"}},
    {"vellumix://hide-desktop-icons", {"applyDesktopIcons(hide)"}},
    {"vellumix://toggle-desktop-icons", {"applyDesktopIcons(toggle)"}},
    {"vellumix://all-in-one", {"startAllInOneCapture"}},
    {"vellumix://record-screen", {"startRecording"}},
    {"vellumix://restore-recently-closed", {"restoreRecentlyClosedPin"}},
    {"vellumix://open-history", {"openHistory"}},

    // Regions and displays that cannot be used: one warning, nothing started. The display is judged first.
    {"vellumix://capture-area?x=1&y=1&width=0&height=1&action=copy",
     {"warn(Unsupported URL / This link asked for a region with no width or height.)"}},
    {"vellumix://capture-area?x=1&y=1&width=5&height=-1", {"warn(Unsupported URL / This link asked for a region with no width or height.)"}},
    {"vellumix://capture-area?x=1&y=1&width=0&height=1&display=2",
     {"warn(Display not found / This link asked for a display that is not connected.)"}},
    {"vellumix://capture-area?x=1&y=1&width=5&height=5&display-id=12",
     {"warn(Display not found / This link asked for a display that is not connected.)"}},
    {"vellumix://capture-fullscreen?display=0", {"warn(Display not found / This link asked for a display that is not connected.)"}},
    {"vellumix://capture-fullscreen?display=2", {"warn(Display not found / This link asked for a display that is not connected.)"}},
    {"vellumix://capture-fullscreen?display=-1", {"warn(Display not found / This link asked for a display that is not connected.)"}},
    {"vellumix://capture-fullscreen?display-id=0", {"warn(Display not found / This link asked for a display that is not connected.)"}},
    {"vellumix://self-timer?x=0&y=0&width=0&height=10", {"warn(Unsupported URL / This link asked for a region with no width or height.)"}},
    {"vellumix://scrolling-capture?x=0&y=0&width=10&height=10&display=3",
     {"warn(Display not found / This link asked for a display that is not connected.)"}},
    {"vellumix://capture-text?x=0&y=0&width=10&height=0", {"warn(Unsupported URL / This link asked for a region with no width or height.)"}},

    // Quick Access needs a file path; none or an empty one is refused before anything is read.
    {"vellumix://add-quick-access-overlay", {"warn(Quick Access failed / A filepath is required to add a Quick Access overlay.)"}},
    {"vellumix://add-quick-access-overlay?filepath=",
     {"warn(Quick Access failed / A filepath is required to add a Quick Access overlay.)"}},
    {"vellumix://open-from-clipboard", {"warn(No Image on Clipboard / Copy an image before opening it in Annotate.)"}},
};

TEST_F(URLCommandExecutorTest, EachCommandReachesItsCallbacksOrOneWarning)
{
    // In 11:10,20,30x40 the 11 is the screen, then come the origin and the size. With display= the
    // screens are counted from 1, so 1 is the sole screen and 0, 2 and -1 are not connected, while
    // display-id= takes the screen's own number, 11. A width of 0 together with display=2 gives
    // the display warning, which shows which check comes first.
    for (const Dispatch& entry : dispatches)
        EXPECT_EQ(run(entry.url), entry.calls) << entry.url;
}

TEST_F(URLCommandExecutorTest, FilesAreLoadedThenPinnedRecognisedAnnotatedOrAddedToQuickAccess)
{
    // The file exists just in the fake's table under this path, and the colour identifies the
    // image in the calls that follow.
    fake.state->files.insert(QStringLiteral("/shots/red.png"), Fake::image("#ff0000"));
    CaptureHistoryItem item;
    item.id = QStringLiteral("ITEM-1");
    // What the history answers when the image is added. Its id comes back in the overlay's call
    // below, so the overlay is shown for the stored item.
    fake.state->quickAccessItem = item;

    // Without a load delay the whole chain runs before execute() returns, so the copy from run()
    // already holds it. The pin comes before the image is remembered as the last capture.
    EXPECT_EQ(run("vellumix://pin?filepath=/shots/red.png"),
              QStringList({"loadImage(\"/shots/red.png\")", "pinImage(#ff0000)", "setLastCapture(#ff0000)"}));
    // Reading text leaves the last capture alone, unlike pinning, so no setLastCapture follows.
    EXPECT_EQ(run("vellumix://capture-text?filepath=/shots/red.png&linebreaks=false"),
              QStringList({"loadImage(\"/shots/red.png\")", "extractText(#ff0000, joined)"}));
    // The region is 0 by 0 and would end in a warning by itself. That none appears shows the
    // region is not even checked once a file is given.
    EXPECT_EQ(run("vellumix://capture-text?filepath=/shots/red.png&x=0&y=0&width=0&height=0"),
              QStringList({"loadImage(\"/shots/red.png\")", "extractText(#ff0000, lines)"}))
        << "a file wins over a region";
    // The history has to store the image first, since the overlay is shown for the item it
    // returns.
    EXPECT_EQ(run("vellumix://add-quick-access-overlay?filepath=/shots/red.png"),
              QStringList({"loadImage(\"/shots/red.png\")", "addQuickAccessItem(#ff0000)", "setLastCapture(#ff0000)",
                           "showQuickAccessOverlay(ITEM-1, #ff0000)"}));

    // The editor's result becomes the last image, never the image opened.
    EXPECT_EQ(run("vellumix://open-annotate?filepath=/shots/red.png"),
              QStringList({"loadImage(\"/shots/red.png\")", "presentAnnotationEditor(#ff0000)"}));
    // Plays the person finishing the edit. The result is green where the opened file was red, so
    // the two cannot be confused.
    fake.state->editorCompletion(Fake::image("#00ff00"));
    EXPECT_EQ(fake.state->calls.last(), QStringLiteral("setLastCapture(#00ff00)"));
}

TEST_F(URLCommandExecutorTest, AFileThatDoesNotLoadEndsInItsCommandsWarningWithTheLoadersText)
{
    // The same loader text is expected in all the cases below. The title in front of it is what
    // differs from command to command.
    const QString reason = QStringLiteral("Capture failed: Failed to load screenshot image");
    EXPECT_EQ(run("vellumix://pin?filepath=/missing.png"),
              QStringList({"loadImage(\"/missing.png\")", "warn(Pin failed / " + reason + ")"}));
    // Pinning tells a missing file path from an empty one: without the parameter the chooser
    // opens, while an empty one goes to the loader. Quick Access refuses both before loading.
    EXPECT_EQ(run("vellumix://pin?filepath="), QStringList({"loadImage(\"\")", "warn(Pin failed / " + reason + ")"}))
        << "an empty path is loaded like any other and fails";
    EXPECT_EQ(run("vellumix://capture-text?filepath=/missing.png"),
              QStringList({"loadImage(\"/missing.png\")", "warn(Could not open file / " + reason + ")"}));
    EXPECT_EQ(run("vellumix://open-annotate?filepath=/missing.png"),
              QStringList({"loadImage(\"/missing.png\")", "warn(Annotate failed / " + reason + ")"}));
    EXPECT_EQ(run("vellumix://add-quick-access-overlay?filepath=/missing.png"),
              QStringList({"loadImage(\"/missing.png\")", "warn(Quick Access failed / " + reason + ")"}));
}

TEST_F(URLCommandExecutorTest, AQuickAccessImageTheHistoryCannotStoreIsNeitherKeptNorShown)
{
    // No quickAccessItem is set in this test, so the history has no item to return even though the
    // image itself loads.
    fake.state->files.insert(QStringLiteral("/shots/blue.png"), Fake::image("#0000ff"));
    // The list ends with the warning: neither setLastCapture nor showQuickAccessOverlay may follow
    // a failed save.
    EXPECT_EQ(run("vellumix://add-quick-access-overlay?filepath=/shots/blue.png"),
              QStringList({"loadImage(\"/shots/blue.png\")", "addQuickAccessItem(#0000ff)",
                           "warn(Quick Access failed / Failed to save the image in capture history.)"}));
}

TEST_F(URLCommandExecutorTest, WithoutAFilePathTheChooserOrTheClipboardGivesTheImage)
{
    // The list stops at the chooser, because nothing can go on until it calls back with an image.
    EXPECT_EQ(run("vellumix://pin"), QStringList({"chooseImageFile"}));
    fake.state->chooserCompletion(Fake::image("#123456"));
    // Read from the state, since the list returned by run() was copied before the completion ran.
    // From here on the steps are those of a loaded file, without the load.
    EXPECT_EQ(fake.state->calls, QStringList({"chooseImageFile", "pinImage(#123456)", "setLastCapture(#123456)"}));

    EXPECT_EQ(run("vellumix://open-annotate"), QStringList({"chooseImageFile"}));
    // Two completions in a row: the chooser's image opens the editor, and that in turn stores the
    // editor's completion called next. The other way round there would be no editor to answer.
    fake.state->chooserCompletion(Fake::image("#654321"));
    fake.state->editorCompletion(Fake::image("#abcdef"));
    EXPECT_EQ(fake.state->calls,
              QStringList({"chooseImageFile", "presentAnnotationEditor(#654321)", "setLastCapture(#abcdef)"}));

    // A cancelled chooser never calls back: nothing else happens.
    EXPECT_EQ(run("vellumix://open-annotate"), QStringList({"chooseImageFile"}));

    // Opening from the clipboard goes straight to the editor, with neither loader nor chooser.
    // Without an image there, the dispatch table expects a warning.
    fake.state->clipboard = Fake::image("#0000ff");
    EXPECT_EQ(run("vellumix://open-from-clipboard"), QStringList({"presentAnnotationEditor(#0000ff)"}));
    fake.state->editorCompletion(Fake::image("#00ffff"));
    EXPECT_EQ(fake.state->calls.last(), QStringLiteral("setLastCapture(#00ffff)"));
}

TEST_F(URLCommandExecutorTest, ExecuteReturnsBeforeAFileHasLoaded)
{
    fake.state->files.insert(QStringLiteral("/shots/red.png"), Fake::image("#ff0000"));
    // Long enough for execute() to return first, so the next check sees the load begun but nothing
    // after it.
    fake.state->loadDelay = std::chrono::milliseconds(50);
    EXPECT_EQ(run("vellumix://pin?filepath=/shots/red.png"), QStringList({"loadImage(\"/shots/red.png\")"}));
    // Three calls make up the whole chain: load, pin, remember. They still arrive although the
    // executor was destroyed when run() returned.
    ASSERT_TRUE(settle([&] { return fake.state->calls.size() == 3; }));
    // Drops the load, which was checked above, and compares the two late calls in their order.
    EXPECT_EQ(fake.state->calls.mid(1), QStringList({"pinImage(#ff0000)", "setLastCapture(#ff0000)"}));
}

// A link and the words that complete the question "A link asked Vellumix to ...", which is why
// they start with a verb in lower case.
struct Phrase
{
    const char* url;
    const char* phrase;  // null: the command never asks
};

// Options that do not change what is done leave the phrase alone: text recognition reads the same
// with and without linebreaks. For pinning, an empty file path counts as a file and is asked
// about, while no path at all opens the chooser, where the person picks the file, and needs no
// question.
const Phrase phrases[] = {
    {"vellumix://capture-area?action=save", "capture a screen area and save it to a file"},
    {"vellumix://capture-area", "capture a screen area and show the capture overlay"},
    {"vellumix://capture-previous-area?action=copy", "capture the previous area and copy it to the clipboard"},
    {"vellumix://capture-fullscreen?action=annotate", "capture the full screen and open it for annotation"},
    {"vellumix://capture-window?action=pin", "capture a window and pin it to the screen"},
    {"vellumix://self-timer?action=ocr&linebreaks=false", "capture the screen after a countdown and extract the text from it"},
    {"vellumix://self-timer?action=ocr", "capture the screen after a countdown and extract the text from it"},
    {"vellumix://scrolling-capture", "start a scrolling capture"},
    {"vellumix://pin?filepath=/a.png", "open a local file and pin it to the screen"},
    {"vellumix://pin?filepath=", "open a local file and pin it to the screen"},
    {"vellumix://pin", nullptr},
    {"vellumix://capture-text?filepath=/a.png", "read text from a local file"},
    {"vellumix://capture-text", "capture text from the screen"},
    {"vellumix://open-annotate?filepath=/a.png", "open a local file for annotation"},
    {"vellumix://open-annotate", nullptr},
    {"vellumix://open-settings?tab=general", nullptr},
    {"vellumix://hide-desktop-icons", "hide or show your desktop icons (this changes a setting of your desktop)"},
    {"vellumix://show-desktop-icons", "hide or show your desktop icons (this changes a setting of your desktop)"},
    {"vellumix://toggle-desktop-icons", "hide or show your desktop icons (this changes a setting of your desktop)"},
    {"vellumix://add-quick-access-overlay?filepath=/a.png", "open a local file in Quick Access"},
    {"vellumix://add-quick-access-overlay", nullptr},
    {"vellumix://all-in-one", "open the capture tools"},
    {"vellumix://record-screen", "start recording your screen"},
    {"vellumix://open-from-clipboard", nullptr},
    {"vellumix://restore-recently-closed", nullptr},
    {"vellumix://open-history", nullptr},
};

TEST_F(URLCommandExecutorTest, CommandsThatActOnTheScreenOrAFileSayWhatTheyWouldDo)
{
    for (const Phrase& entry : phrases) {
        // Works on the parsed command alone. Nothing is executed, so the fake receives no calls
        // here.
        const std::optional<QString> phrase = URLCommandExecutor::confirmableURLAction(command(entry.url));
        // A null phrase must be told apart from an empty text: turned into a QString it would be
        // an empty string, which is not equal to "no phrase".
        if (entry.phrase)
            EXPECT_EQ(phrase, QString::fromUtf8(entry.phrase)) << entry.url;
        else
            EXPECT_EQ(phrase, std::nullopt) << entry.url;
    }
}

TEST_F(URLCommandExecutorTest, TheQuestionNamesThePhraseAndReturnsTheAnswer)
{
    // Kept for both questions, unlike the temporary in run(). It shares the fake's state, so an
    // answer changed between the two is noticed.
    const URLCommandExecutor executor(fake.make());
    std::vector<bool> answers;
    // Collects the answers in order. The fake replies at once, so both are there when the list is
    // compared.
    const auto hear = [&](bool allowed) { answers.push_back(allowed); };
    executor.confirmURLSchemeAction(QStringLiteral("open the capture tools"), hear);
    // The first question was answered with yes, the fake's initial setting. The second is refused,
    // which shows that the answer is passed on and not assumed.
    fake.state->confirmationAnswer = false;
    executor.confirmURLSchemeAction(QStringLiteral("capture a screen area and save it to a file"), hear);
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    // The parts between the slashes are the title, the message with the phrase put in, and the
    // label of the button that allows the action. Neighbouring literals join into one string, so
    // these are two calls.
    EXPECT_EQ(fake.state->calls,
              QStringList({"presentConfirmation(Allow this Vellumix action? / A link asked Vellumix to open the capture "
                           "tools. Only allow this if you started it. / Allow)",
                           "presentConfirmation(Allow this Vellumix action? / A link asked Vellumix to capture a screen "
                           "area and save it to a file. Only allow this if you started it. / Allow)"}));
}

}  // namespace
