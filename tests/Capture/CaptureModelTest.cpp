/*
 * Pins down the small value types of a capture: the raw texts of the modes, the identifier of a
 * session, and the wording and catching of errors. The texts are compared literally, in both
 * directions for the modes, so a changed raw value fails here even where the code stays consistent
 * with itself. Nothing is shared between the tests.
 */
#include "Capture/CaptureError.h"
#include "Capture/CaptureMode.h"
#include "Capture/CaptureSession.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

TEST(CaptureMode, RawValuesMatchExactly)
{
    // Matching is exact in case and spacing: "Full Screen" is a mode, "FullScreen" and "full
    // screen" are not. Unknown text gives an empty optional, not a default mode.
    const std::vector<std::pair<QString, std::optional<CaptureMode>>> cases = {
        {"Area", CaptureMode::area},
        {"Full Screen", CaptureMode::fullscreen},
        {"Window", CaptureMode::window},
        {"Scrolling", CaptureMode::scrolling},
        {"FullScreen", std::nullopt},
        {"full screen", std::nullopt},
        {"area", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        const auto mode = CaptureMode::fromRawValue(text);
        EXPECT_EQ(mode.has_value(), expected.has_value()) << text.toStdString();
        // Two empty optionals already agree, and neither may be dereferenced.
        if (mode && expected) {
            EXPECT_EQ(CaptureMode::Value(*mode), CaptureMode::Value(*expected)) << text.toStdString();
        }
    }
}

TEST(CaptureMode, AllCasesInOrderAndIdIsRawValue)
{
    QStringList raw;
    for (CaptureMode mode : CaptureMode::allCases())
        raw.append(mode.rawValue());
    EXPECT_EQ(raw, QStringList({"Area", "Full Screen", "Window", "Scrolling"}));
    EXPECT_EQ(CaptureMode(CaptureMode::window).id(), "Window");
}

TEST(CaptureSession, IdentifierIsEightUpperHexDigitsAndNewEachTime)
{
    const QRegularExpression pattern(QStringLiteral("^[0-9A-F]{8}$"));
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const CaptureSession session = CaptureSession::begin(CaptureMode::area);
        EXPECT_TRUE(pattern.match(session.id).hasMatch()) << session.id.toStdString();
        EXPECT_EQ(CaptureMode::Value(session.mode), CaptureMode::area);
        EXPECT_TRUE(session.startedAt.isValid());
        seen.insert(session.id);
    }
    // Identifiers are random, so a rare repeat is tolerated: at least 46 of the 50 must differ.
    EXPECT_GT(seen.size(), 45);
}

TEST(CaptureError, DescriptionsInEnglish)
{
    EXPECT_EQ(CaptureError::captureFailed("Failed to crop screenshot image").errorDescription(),
              "Capture failed: Failed to crop screenshot image");
    EXPECT_EQ(CaptureError::captureFailed("").errorDescription(), "Capture failed: ");
    // Percent signs in the reason must come through untouched; a further QString::arg() on the
    // finished text would replace the %1.
    EXPECT_EQ(CaptureError::captureFailed("100% broken %1 %2").errorDescription(), "Capture failed: 100% broken %1 %2");
    EXPECT_EQ(CaptureError::noDisplay().errorDescription(), "No display found");
    EXPECT_EQ(CaptureError::noPermission().errorDescription(), "Screen recording permission denied");
    EXPECT_STREQ(CaptureError::noDisplay().what(), "No display found");
}

TEST(CaptureError, ThrownAndCaughtAsLocalizedError)
{
    try {
        throw CaptureError::captureFailed("boom");
    } catch (const LocalizedError& error) {
        EXPECT_EQ(error.errorDescription(), "Capture failed: boom");
        // The cast shows that catching by the base reference keeps the whole object, with its kind
        // and bare message still readable.
        const auto* capture = dynamic_cast<const CaptureError*>(&error);
        ASSERT_NE(capture, nullptr);
        EXPECT_EQ(capture->kind(), CaptureError::Kind::captureFailed);
        EXPECT_EQ(capture->message(), "boom");
    }
}
