/*
 * Checks that the font family the system lists first for Simplified Chinese has a glyph for each
 * character of two sample Chinese texts.
 */
#include "Utilities/L10n.h"

#include <QFontDatabase>
#include <QFontMetrics>

#include <gtest/gtest.h>

// The program's Chinese texts need a CJK font to render.
namespace {

QString cjkFamily()
{
    const QStringList families = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    return families.isEmpty() ? QString() : families.first();
}

QStringList chineseTexts()
{
    return {L10n::lookup(QStringLiteral("Capture Full Screen"), true), L10n::lookup(QStringLiteral("OCR Result"), true)};
}

TEST(ChineseTextFontTest, aCjkFontHasEveryCharacterOfTheChineseTexts)
{
    // Stops here because a font with an empty family name would measure some default font instead.
    ASSERT_FALSE(cjkFamily().isEmpty()) << "no CJK font installed (scripts/packages/i18n.txt)";
    const QFontMetrics metrics{QFont(cjkFamily())};
    for (const QString& text : chineseTexts()) {
        // UCS-4 keeps a character outside the basic plane whole instead of as two surrogates.
        for (const char32_t character : text.toUcs4())
            EXPECT_TRUE(metrics.inFontUcs4(character)) << text.toStdString();
    }
}

}  // namespace
