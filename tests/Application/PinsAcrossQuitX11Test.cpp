// The pinned screenshots of a person who quits and starts the application again.
#include "Capture/Screens.h"
#include "Platform/PlatformBackend.h"
#include "Platform/ScreenSource.h"
#include "support/AppProcess.h"
#include "support/QuickAccessWindows.h"
#include "support/TestPlatform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>

#include <algorithm>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

namespace PinsAcrossQuitX11 {

using QuickAccessWindows::isThumbnail;

using Action = StatusMenuLayout::Action;

// Opens and parses the file afresh on each call, so a wait that polls it sees what the application
// has written by then. A file that is absent or doesn't parse gives an empty object: lists read
// from it are empty and numbers are 0, so a polling caller simply tries again.
QJsonObject readIndex(const AppProcess& app, const QString& folder)
{
    QFile file(QDir(app.dataDir()).filePath(folder + QStringLiteral("/index.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

QJsonObject pinsIndex(const AppProcess& app)
{
    return readIndex(app, QStringLiteral("Pins"));
}

// An item without an isPinned flag counts as not pinned, since toBool() falls back to false.
int pinnedHistoryItems(const AppProcess& app)
{
    const QJsonArray items = readIndex(app, QStringLiteral("History")).value(QStringLiteral("items")).toArray();
    return int(std::count_if(items.begin(), items.end(), [](const QJsonValue& item) {
        return item.toObject().value(QStringLiteral("isPinned")).toBool();
    }));
}

// Keeps the index's order, which the tests compare as well as the ids. An entry without an id
// still adds an empty string, so the size is the number of entries.
QStringList pinIDs(const QJsonArray& pins)
{
    QStringList ids;
    for (const QJsonValue& pin : pins)
        ids << pin.toObject().value(QStringLiteral("id")).toString();
    return ids;
}

// Puts frames in one fixed order, topmost first, then leftmost, then by size, so that a list of
// windows and a list of stored pins compare equal whatever order each came in. Equal frames all
// stay in the list, so a doubled pin still makes a difference.
QList<QRect> sorted(QList<QRect> frames)
{
    std::sort(frames.begin(), frames.end(), [](const QRect& a, const QRect& b) {
        return std::make_tuple(a.top(), a.left(), a.width(), a.height()) < std::make_tuple(b.top(), b.left(), b.width(), b.height());
    });
    return frames;
}

// Counts every listed window that isn't a quick access thumbnail as a pin: any other window the
// application has open would show up as an extra frame and fail the comparison.
QList<QRect> pinFrames(const AppProcess& app)
{
    QList<QRect> frames;
    for (const X11Window& window : app.windows()) {
        if (!isThumbnail(window))
            frames << window.geometry;
    }
    return sorted(frames);
}

// The frames the store keeps for the open pins, in the desktop's coordinates.
QList<QRect> storedPinFrames(const AppProcess& app)
{
    QList<QRect> frames;
    for (const QJsonValue& value : pinsIndex(app).value(QStringLiteral("pins")).toArray()) {
        const QJsonObject pin = value.toObject();
        // toInt() gives 0 for a missing field and for a number that isn't whole, so such an entry
        // shows up as a wrong frame rather than being left out.
        frames << QRect(pin.value(QStringLiteral("x")).toInt(), pin.value(QStringLiteral("y")).toInt(),
                        pin.value(QStringLiteral("width")).toInt(), pin.value(QStringLiteral("height")).toInt());
    }
    return sorted(frames);
}

// What a failure shows: every window of the application, and the frames the store keeps.
std::string shown(const AppProcess& app)
{
    // Streamed into an assertion, this runs only once the assertion has failed: it reads the
    // windows and the index anew, and may show a later state than the one compared.
    QString text = QStringLiteral("windows:");
    for (const X11Window& window : app.windows())
        text += QStringLiteral(" '%1' %2,%3 %4x%5;").arg(window.title).arg(window.geometry.x()).arg(window.geometry.y())
                    .arg(window.geometry.width()).arg(window.geometry.height());
    text += QStringLiteral(" stored:");
    for (const QRect& frame : storedPinFrames(app))
        text += QStringLiteral(" %1,%2 %3x%4;").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
    return text.toStdString();
}

TEST(PinsAcrossQuitX11Test, QuittingThroughTheTrayKeepsEveryOpenPinWhereItWas)
{
    // Both launches share this folder, so the second finds what the first stored. The pointer held
    // here keeps it on disk after the first AppProcess is gone.
    auto home = std::make_shared<QTemporaryDir>();
    QList<QRect> framesBeforeQuit;
    QStringList openBeforeQuit;
    {
        AppProcess app(home);
        ASSERT_TRUE(app.start()) << app.log().toStdString();
        for (int i = 0; i < 12; ++i) {
            SCOPED_TRACE(i);
            QuickAccessWindows::pinFullScreenCapture(app);
            // A fatal failure inside the helper returns only from the helper, so the test has to
            // stop itself here.
            if (testing::Test::HasFatalFailure())
                return;
        }
        // Each pin enters the index once its full-screen image is written, after the history's images of the
        // same captures: on a loaded machine that queue takes a while.
        ASSERT_TRUE(Desktop::waitUntil([&] {
            return pinIDs(pinsIndex(app).value(QStringLiteral("pins")).toArray()).size() == 12;
        }, 60000)) << "twelve pins are stored";
        // Taken once all twelve pins are stored; the index and the relaunched windows are both
        // measured against this list.
        framesBeforeQuit = pinFrames(app);
        // Each pin was left out of the later captures and shown again: the store keeps it where it shows.
        Desktop::waitUntil([&] { return storedPinFrames(app) == framesBeforeQuit; });
        // The wait's result is dropped because this comparison decides, and prints both lists when
        // they differ.
        EXPECT_EQ(storedPinFrames(app), framesBeforeQuit) << shown(app);
        openBeforeQuit = pinIDs(pinsIndex(app).value(QStringLiteral("pins")).toArray());

        ASSERT_TRUE(app.quitThroughTray()) << app.log().toStdString();
        EXPECT_EQ(app.exitCode(), 0);
        const QJsonObject index = pinsIndex(app);
        EXPECT_EQ(pinIDs(index.value(QStringLiteral("pins")).toArray()), openBeforeQuit)
            << "quitting keeps the pins open";
        // An index without this list passes too, as a missing value reads as an empty array.
        EXPECT_TRUE(index.value(QStringLiteral("recentlyClosed")).toArray().isEmpty());
        EXPECT_EQ(pinnedHistoryItems(app), 12) << "their history items stay pinned";
        // The index holds only ids and frames here; the picture of each pin is a separate file
        // named after its id, and has to outlast the quit as well.
        for (const QString& id : openBeforeQuit)
            EXPECT_TRUE(QFile::exists(QDir(app.dataDir()).filePath("Pins/images/" + id + ".png"))) << id.toStdString();
    }

    AppProcess relaunched(home);
    ASSERT_TRUE(relaunched.start());
    // The window manager places each window as it maps: wait for all of them to settle.
    Desktop::waitUntil([&] { return pinFrames(relaunched) == framesBeforeQuit; }, 15000);
    EXPECT_EQ(pinFrames(relaunched), framesBeforeQuit) << "every pin is back where it was; " << shown(relaunched);
    // And the store still has them there, for the launch after this one.
    Desktop::waitUntil([&] { return storedPinFrames(relaunched) == framesBeforeQuit; });
    EXPECT_EQ(storedPinFrames(relaunched), framesBeforeQuit) << shown(relaunched);
}

TEST(PinsAcrossQuitX11Test, PinsKeptByThePreviousVersionOpenWhereTheyWereAndAreStoredTopLeft)
{
    // The previous version kept pin frames with the origin at the primary screen's bottom-left and y up, and no
    // version in the index. Two pins on the primary screen, written as it wrote them.
    auto home = std::make_shared<QTemporaryDir>();
    // Made before the files are written because it names the data folder, but started only after
    // them, so that its first launch finds the old index.
    AppProcess app(home);
    const Screens screens(testPlatform().createScreenSource());
    const std::vector<Screen> connected = screens.all();
    ASSERT_FALSE(connected.empty());
    const Screen primary = connected.front();
    ASSERT_TRUE(primary.displayID);
    const int bottom = int(primary.frame.bottom());
    // Top-left coordinates, in the order pinFrames() returns. The frame at y 60 comes first and so
    // gets the id ending its first group in 1, the one at y 500 gets 2.
    const QList<QRect> expected = sorted({QRect(100, 60, 320, 200), QRect(900, 500, 240, 180)});
    QByteArray index = "{\"pins\":[";
    QStringList ids;
    for (const QRect& frame : expected) {
        const QString id = QStringLiteral("0000000%1-0000-4000-8000-000000000000").arg(ids.size() + 1);
        ids << id;
        // The id is already in the list, so the size is 2 at the second entry: the comma goes
        // before that one and not before the first.
        if (ids.size() > 1)
            index += ',';
        index += QStringLiteral(R"({"id":"%1","x":%2,"y":%3,"width":%4,"height":%5,"screenID":%6})")
                     .arg(id).arg(frame.x()).arg(bottom - frame.y() - frame.height()).arg(frame.width())
                     .arg(frame.height()).arg(*primary.displayID).toUtf8();
        QImage picture(frame.size(), QImage::Format_RGB32);
        picture.fill(QColor(40 * ids.size(), 120, 200));
        const QString imagePath = QDir(app.dataDir()).filePath(QStringLiteral("Pins/images/%1.png").arg(id));
        // Saving an image doesn't create folders, and the application hasn't run yet. This also
        // creates the Pins folder that the index is written into below.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(imagePath).absolutePath()));
        ASSERT_TRUE(picture.save(imagePath, "PNG"));
    }
    index += "],\"recentlyClosed\":[]}";
    QFile file(QDir(app.dataDir()).filePath(QStringLiteral("Pins/index.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(index);
    // Closing flushes the text to disk before the application starts and reads it.
    file.close();

    ASSERT_TRUE(app.start()) << app.log().toStdString();
    Desktop::waitUntil([&] { return pinFrames(app) == expected; }, 15000);
    EXPECT_EQ(pinFrames(app), expected) << "the pins open where the previous version showed them; " << shown(app);
    // A missing version reads as 0, so this holds only after the rewrite. The stored frames are
    // compared after it because the old form would give other y values, such as 820 for 60 on a
    // screen whose bottom is 1080.
    ASSERT_TRUE(Desktop::waitUntil([&] { return pinsIndex(app).value(QStringLiteral("version")).toInt() == 2; }))
        << "the index is rewritten in today's form";
    EXPECT_EQ(storedPinFrames(app), expected) << shown(app);
    // The ids come back in the order they were written, so the rewrite neither renames nor
    // reorders the pins.
    EXPECT_EQ(pinIDs(pinsIndex(app).value(QStringLiteral("pins")).toArray()), ids);
}

TEST(PinsAcrossQuitX11Test, ADamagedEntryInTheStoredPinsCostsOnlyItself)
{
    // Two good pins on the primary screen and, between them, an entry whose id names no file of ours.
    auto home = std::make_shared<QTemporaryDir>();
    AppProcess app(home);
    const Screens screens(testPlatform().createScreenSource());
    const std::vector<Screen> connected = screens.all();
    ASSERT_FALSE(connected.empty());
    const Screen primary = connected.front();
    ASSERT_TRUE(primary.displayID);
    const QList<QRect> expected = sorted({QRect(120, 80, 320, 200), QRect(880, 460, 240, 180)});
    // Writes y as it stands, without the flip of the older form, because this index carries
    // version 2, whose origin is at the top left.
    const auto entry = [&](const QString& id, const QRect& frame) {
        return QStringLiteral(R"({"id":"%1","x":%2,"y":%3,"width":%4,"height":%5,"screenID":%6})")
            .arg(id).arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()).arg(*primary.displayID)
            .toUtf8();
    };
    QStringList ids;
    for (const QRect& frame : expected) {
        const QString id = QStringLiteral("0000000%1-0000-4000-8000-000000000000").arg(ids.size() + 1);
        ids << id;
        QImage picture(frame.size(), QImage::Format_RGB32);
        picture.fill(QColor(60 * ids.size(), 160, 90));
        const QString imagePath = QDir(app.dataDir()).filePath(QStringLiteral("Pins/images/%1.png").arg(id));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(imagePath).absolutePath()));
        ASSERT_TRUE(picture.save(imagePath, "PNG"));
    }
    // The damaged entry stands in the middle, so a reader that gave up at it would lose the second
    // good pin. Its frame is well formed; its id, put into the image path, would lead out of the
    // images folder to Pins/x.png. The whole text is kept in a variable to be compared with the
    // copy set aside.
    const QByteArray index = "{\"pins\":[" + entry(ids[0], expected[0]) + "," + entry("../x", QRect(0, 0, 100, 100))
                             + "," + entry(ids[1], expected[1]) + "],\"recentlyClosed\":[],\"version\":2}";
    const QString indexPath = QDir(app.dataDir()).filePath(QStringLiteral("Pins/index.json"));
    QFile file(indexPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(index);
    file.close();

    ASSERT_TRUE(app.start()) << app.log().toStdString();
    Desktop::waitUntil([&] { return pinFrames(app) == expected; }, 15000);
    // Equal lists also mean that no third window opened at 0,0 for the damaged entry.
    EXPECT_EQ(pinFrames(app), expected) << "both good pins open where they were; " << shown(app);
    // Counts the words in the whole log, so a second mention anywhere in this run fails the check.
    EXPECT_EQ(app.log().count(QStringLiteral("damaged entry")), 1) << "said once\n" << app.log().toStdString();

    ASSERT_TRUE(app.quitThroughTray()) << app.log().toStdString();
    // Read after the quit: the index now lists the two good ids alone. Had it been left as
    // written, "../x" would still stand between them.
    EXPECT_EQ(pinIDs(pinsIndex(app).value(QStringLiteral("pins")).toArray()), ids);
    // The end of the name varies, so the copy is looked up by its beginning, next to the index.
    const QStringList aside = QDir(QFileInfo(indexPath).absolutePath()).entryList({"index.json.unreadable-*"}, QDir::Files);
    // Has to stop the test on failure, as first() below needs a list that isn't empty.
    ASSERT_EQ(aside.size(), 1) << "the damaged index is kept aside";
    QFile kept(QDir(QFileInfo(indexPath).absolutePath()).filePath(aside.first()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // Compared byte for byte: the copy is the file as it was found, damaged entry included, not
    // one written anew from the entries that could be read.
    EXPECT_EQ(kept.readAll(), index);
}

}  // namespace PinsAcrossQuitX11
