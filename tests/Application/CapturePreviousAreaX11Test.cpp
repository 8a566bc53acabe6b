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

namespace {

using Action = StatusMenuLayout::Action;
using ImageDifference::firstColourDifference;

bool coversTheScreen(const X11Window& window)
{
    return window.geometry.width() >= 1920 && window.geometry.height() >= 1080;
}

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
    ASSERT_TRUE(Desktop::waitUntil([&] { return !app.windows(coversTheScreen).isEmpty(); }, 15000))
        << "the area overlay shows";
    Desktop::pause(300);  // painted and taking the pointer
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

}  // namespace
