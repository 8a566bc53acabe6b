/*
 * Runs the background picture chooser with a lambda in place of the file dialog and a recorder in
 * place of the alerts. Three outcomes are checked: a readable picture, a cancelled choice and a
 * file that is no image. The same recorder serves all three, so the final comparison also shows
 * that only the last one warned.
 */
#include "UI/AnnotationBackgroundImageChooser.h"
#include "Utilities/AlertPresenting.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct RecordingAlerts : AlertPresenting
{
    QStringList warnings;
    void showWarning(const QString& title, const QString& message, std::function<void()> = {}) override
    {
        // Joins title and text so that one string comparison covers both.
        warnings << title + u'|' + message;
    }
    void confirmUnsavedChanges(std::function<void(int)> answered) override { answered(secondButtonReturn); }
    void showScreenRecordingPermissionDenied(std::function<void()> = {}) override {}
};

}  // namespace

TEST(AnnotationBackgroundImageChooserTest, ChoosesAPictureOrWarns)
{
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("sky.png"));
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::cyan);
    ASSERT_TRUE(image.save(picture));
    // The extension claims a picture but the content is text, so the failure must come from
    // decoding.
    const QString text = dir.filePath(QStringLiteral("notes.png"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not an image");
    // Closing flushes the text to disk before the chooser reads it.
    file.close();

    RecordingAlerts alerts;
    const auto chosen = AnnotationBackgroundImageChooser(alerts, [&] { return std::optional(picture); }).choose();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->name, QStringLiteral("sky.png"));
    EXPECT_EQ(chosen->image->size(), QSize(8, 6));

    // An empty optional stands for a cancelled dialog: no result and no warning.
    EXPECT_FALSE(AnnotationBackgroundImageChooser(alerts, [] { return std::optional<QString>(); }).choose());
    EXPECT_TRUE(alerts.warnings.isEmpty());
    EXPECT_FALSE(AnnotationBackgroundImageChooser(alerts, [&] { return std::optional(text); }).choose());
    EXPECT_EQ(alerts.warnings,
              QStringList{QStringLiteral("Image Open Failed|Capture failed: Failed to load screenshot image")});
}
