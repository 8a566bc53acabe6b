// The pinned screenshots of a person who quits and starts the application again.
#include "support/AppProcess.h"
#include "support/QuickAccessWindows.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <utility>

#include <gtest/gtest.h>

namespace {

using QuickAccessWindows::isThumbnail;

using Action = StatusMenuLayout::Action;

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

int pinnedHistoryItems(const AppProcess& app)
{
    const QJsonArray items = readIndex(app, QStringLiteral("History")).value(QStringLiteral("items")).toArray();
    return int(std::count_if(items.begin(), items.end(), [](const QJsonValue& item) {
        return item.toObject().value(QStringLiteral("isPinned")).toBool();
    }));
}

QStringList pinIDs(const QJsonArray& pins)
{
    QStringList ids;
    for (const QJsonValue& pin : pins)
        ids << pin.toObject().value(QStringLiteral("id")).toString();
    return ids;
}

QList<QRect> pinFrames(const AppProcess& app)
{
    QList<QRect> frames;
    for (const X11Window& window : app.windows()) {
        if (!isThumbnail(window))
            frames << window.geometry;
    }
    std::sort(frames.begin(), frames.end(), [](const QRect& a, const QRect& b) {
        return std::make_pair(a.top(), a.left()) < std::make_pair(b.top(), b.left());
    });
    return frames;
}

TEST(PinsAcrossQuitX11Test, QuittingThroughTheTrayKeepsEveryOpenPinWhereItWas)
{
    auto home = std::make_shared<QTemporaryDir>();
    QList<QRect> framesBeforeQuit;
    QStringList openBeforeQuit;
    {
        AppProcess app(home);
        ASSERT_TRUE(app.start()) << app.log().toStdString();
        for (int i = 0; i < 12; ++i) {
            SCOPED_TRACE(i);
            QuickAccessWindows::pinFullScreenCapture(app);
            if (testing::Test::HasFatalFailure())
                return;
        }
        ASSERT_TRUE(Desktop::waitUntil([&] {
            return pinIDs(pinsIndex(app).value(QStringLiteral("pins")).toArray()).size() == 12;
        })) << "twelve pins are stored";
        framesBeforeQuit = pinFrames(app);
        openBeforeQuit = pinIDs(pinsIndex(app).value(QStringLiteral("pins")).toArray());

        ASSERT_TRUE(app.quitThroughTray()) << app.log().toStdString();
        EXPECT_EQ(app.exitCode(), 0);
        const QJsonObject index = pinsIndex(app);
        EXPECT_EQ(pinIDs(index.value(QStringLiteral("pins")).toArray()), openBeforeQuit)
            << "quitting keeps the pins open";
        EXPECT_TRUE(index.value(QStringLiteral("recentlyClosed")).toArray().isEmpty());
        EXPECT_EQ(pinnedHistoryItems(app), 12) << "their history items stay pinned";
        for (const QString& id : openBeforeQuit)
            EXPECT_TRUE(QFile::exists(QDir(app.dataDir()).filePath("Pins/images/" + id + ".png"))) << id.toStdString();
    }

    AppProcess relaunched(home);
    ASSERT_TRUE(relaunched.start());
    // The window manager places each window as it maps: wait for all of them to settle.
    Desktop::waitUntil([&] { return pinFrames(relaunched) == framesBeforeQuit; }, 15000);
    EXPECT_EQ(pinFrames(relaunched), framesBeforeQuit) << "every pin is back where it was";
}

}  // namespace
