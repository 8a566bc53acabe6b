// Capture Previous Area after an area that the person adjusted in the area tool before taking it.
#include "support/AppProcess.h"
#include "support/ImageDifference.h"
#include "support/X11PatternWindow.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

#include <gtest/gtest.h>

namespace CapturePreviousAreaX11 {

using Action = StatusMenuLayout::Action;
using ImageDifference::firstColourDifference;

struct HistoryImage
{
    double createdAt = 0;
    QImage image;
};

// The captures the history keeps, oldest first, with their full images once they are written.
QList<HistoryImage> historyImages(const AppProcess& app)
{
    const QDir history(QDir(app.dataDir()).filePath(QStringLiteral("History")));
    QFile index(history.filePath(QStringLiteral("index.json")));
    if (!index.open(QIODevice::ReadOnly))
        return {};
    QList<HistoryImage> images;
    for (const QJsonValue& value : QJsonDocument::fromJson(index.readAll()).object().value(QStringLiteral("items")).toArray()) {
        const QJsonObject item = value.toObject();
        const QImage image(history.filePath(QStringLiteral("images/") + item.value(QStringLiteral("imageFilename")).toString()));
        images << HistoryImage{item.value(QStringLiteral("createdAt")).toDouble(), image};
    }
    std::sort(images.begin(), images.end(), [](const HistoryImage& a, const HistoryImage& b) { return a.createdAt < b.createdAt; });
    return images;
}

bool waitForHistory(const AppProcess& app, qsizetype count)
{
    return Desktop::waitUntil([&] {
        const QList<HistoryImage> images = historyImages(app);
        return images.size() == count
            && std::all_of(images.begin(), images.end(), [](const HistoryImage& h) { return !h.image.isNull(); });
    }, 15000);
}

TEST(CapturePreviousAreaX11Test, TakesAgainTheAreaAsItWasAdjustedAndConfirmed)
{
    X11PatternWindow::Options options;
    options.geometry = QRect(100, 150, 800, 500);
    options.overrideRedirect = true;
    X11PatternWindow pattern(options);
    ASSERT_TRUE(pattern.waitUntilShown());

    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    ASSERT_TRUE(app.chooseTrayRow(Action::captureArea));
    ASSERT_TRUE(Desktop::waitUntil([&] { return !app.windows(X11Windows::coversTheScreen).isEmpty(); }, 15000))
        << "the area overlay shows";
    ASSERT_TRUE(Desktop::waitUntilInputTaken()) << "the overlay takes the input";
    // Drag an area, widen it by its bottom-right handle, then move it: the pointer's last press is far from it.
    ASSERT_TRUE(Desktop::drag({200, 250}, {500, 450}));
    ASSERT_TRUE(Desktop::drag({500, 450}, {600, 520}));
    ASSERT_TRUE(Desktop::drag({400, 385}, {430, 405}));
    const QRect adjusted(230, 270, 400, 270);
    const QImage expected = pattern.pattern().copy(adjusted.translated(-options.geometry.topLeft()));
    ASSERT_TRUE(Desktop::key(QStringLiteral("Return")));
    ASSERT_TRUE(waitForHistory(app, 1)) << app.log().toStdString();
    const QString taken = firstColourDifference(historyImages(app).first().image, expected);
    ASSERT_TRUE(taken.isEmpty()) << "the area tool took the adjusted area: " << taken.toStdString();

    ASSERT_TRUE(app.chooseTrayRow(Action::capturePreviousArea));
    ASSERT_TRUE(waitForHistory(app, 2)) << "Capture Previous Area takes a capture\n" << app.log().toStdString();
    const QImage again = historyImages(app).last().image;
    EXPECT_EQ(again.size(), adjusted.size());
    const QString difference = firstColourDifference(again, expected);
    EXPECT_TRUE(difference.isEmpty()) << "Capture Previous Area took the same area: " << difference.toStdString();
}

TEST(CapturePreviousAreaX11Test, AnAreaRememberedByThePreviousVersionIsTakenWhereItWas)
{
    // The previous version's settings file: an area 300 x 150 at (100, 200) from the bottom-left corner of its
    // display, y up. That display is not connected now, so the area goes on the main screen, 1080 points high:
    // at (100, 730) from its top-left corner.
    X11PatternWindow::Options options;
    options.geometry = QRect(50, 600, 800, 400);
    options.overrideRedirect = true;
    X11PatternWindow pattern(options);
    ASSERT_TRUE(pattern.waitUntilShown());
    const QRect area(100, 730, 300, 150);
    const QImage expected = pattern.pattern().copy(area.translated(-options.geometry.topLeft()));

    AppProcess app;
    ASSERT_TRUE(QDir().mkpath(app.configDir()));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VX_TEST_SOURCE_DIR "/App/fixtures/defaults-bottom-left-selection.json"),
                            app.settingsPath()));
    QFile::setPermissions(app.settingsPath(), QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    ASSERT_TRUE(app.chooseTrayRow(Action::capturePreviousArea));
    ASSERT_TRUE(waitForHistory(app, 1)) << "Capture Previous Area takes a capture\n" << app.log().toStdString();
    const QImage taken = historyImages(app).last().image;
    EXPECT_EQ(taken.size(), area.size());
    const QString difference = firstColourDifference(taken, expected);
    EXPECT_TRUE(difference.isEmpty()) << "the remembered area was taken where it was: " << difference.toStdString();

    // The settings file now keeps the area in today's form, measured from the top.
    QFile settings(app.settingsPath());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QJsonObject stored = QJsonDocument::fromJson(settings.readAll()).object();
    const QByteArray data = QByteArray::fromBase64(
        stored.value(QStringLiteral("lastCaptureSelection")).toObject().value(QStringLiteral("$data")).toString().toLatin1());
    const QJsonObject remembered = QJsonDocument::fromJson(data).object().value(QStringLiteral("area")).toObject();
    EXPECT_EQ(remembered.value(QStringLiteral("version")).toInt(), 2) << data.toStdString();
    EXPECT_EQ(remembered.value(QStringLiteral("localY")).toDouble(), 730) << data.toStdString();
}

}  // namespace CapturePreviousAreaX11
