/*
 * Renders the program's own Chinese labels and reads them back through text recognition. A
 * separate test asks whether an installed font has their characters, so a missing font shows up as
 * such and not just as a failed reading.
 */
#include "OCR/TextRecognitionManager.h"
#include "Utilities/L10n.h"

#include "support/TextImages.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QRegularExpression>

#include <gtest/gtest.h>

// The program's Chinese texts need a CJK font to render; with one installed they can also be recognised.
namespace {

QString withoutBlanks(QString text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.remove(blanks);
}

QStringList chineseTexts()
{
    return {L10n::lookup(QStringLiteral("Capture Full Screen"), true), L10n::lookup(QStringLiteral("OCR Result"), true)};
}

TEST(ChineseTextRecognitionTest, aCjkFontHasEveryCharacterOfTheChineseTexts)
{
    const QStringList families = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    ASSERT_FALSE(families.isEmpty()) << "no CJK font installed (scripts/packages/i18n.txt)";
    const QFontMetrics metrics{QFont(families.first())};
    for (const QString& text : chineseTexts()) {
        // UCS-4 keeps a character beyond the 16-bit range whole, where walking the QString would
        // give two surrogates.
        for (const char32_t character : text.toUcs4())
            EXPECT_TRUE(metrics.inFontUcs4(character)) << text.toStdString();
    }
}

TEST(ChineseTextRecognitionTest, renderedChineseTextsAreRecognised)
{
    const QStringList texts = chineseTexts();
    // An English label handed back by the lookup could be read correctly without testing Chinese
    // at all, so the test ends here in that case.
    ASSERT_NE(texts.first(), QStringLiteral("Capture Full Screen"));
    const QImage image = TextImages::render(texts, 40);
    const auto blocks = TextRecognitionManager::recognizeBlocking(image, {QStringLiteral("zh-Hans")},
                                                                  TextRecognitionManager::RecognitionLevel::accurate);
    // Line breaks and blanks between characters don't count as errors: whitespace is dropped from
    // both sides.
    EXPECT_EQ(withoutBlanks(TextRecognitionManager::joinedText(blocks)), withoutBlanks(texts.join(QString())));
}

}  // namespace
