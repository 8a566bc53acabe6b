/*
 * Checks how a byte count is written for people: units step by 1000, three significant figures at
 * most, and a negative count reads as zero.
 */
#include "Utilities/ByteCountText.h"
#include "Utilities/L10n.h"

#include <QLocale>

#include <gtest/gtest.h>

TEST(ByteCountText, DecimalUnitsWithUpToThreeFigures)
{
    L10n::overridePreferredLanguagesForTesting({QStringLiteral("en-US")});
    QLocale::setDefault(QLocale::c());
    const std::pair<qint64, const char*> cases[] = {
        {0, "0 bytes"},        {999, "999 bytes"},    {1000, "1 kB"},       {1500, "1.5 kB"},
        {5372827, "5.37 MB"},  {40000000, "40 MB"},   {123456789, "123 MB"},
        {3450000000, "3.45 GB"}, {-5, "0 bytes"},
    };
    // 5372827 is 5.372827 million, hence "5.37 MB".
    for (auto [bytes, text] : cases)
        EXPECT_EQ(ByteCountText::fileSize(bytes), QString::fromLatin1(text)) << bytes;
}
