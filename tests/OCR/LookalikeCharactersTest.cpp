// Pages of a terminal's lines in DejaVu Sans Mono at 13 px (xterm's 10 points), each drawn as one text and read as
// another: the engine's lookalikes.
#include "OCR/LookalikeCharacters.h"

#include "support/TerminalCells.h"

#include <gtest/gtest.h>

namespace {

struct DrawnAndRead
{
    QString drawn;
    QString read;
};

// The page's lines as read, once their lookalikes are mended.
QStringList mendedPage(const std::vector<DrawnAndRead>& rows)
{
    QImage page(QSize(900, 30 * int(rows.size()) + 10), QImage::Format_Grayscale8);
    page.fill(255);
    std::vector<RecognizedTextLine> lines;
    for (std::size_t k = 0; k < rows.size(); ++k)
        lines.push_back(TerminalCells::drawAndRead(page, QPoint(10, 6 + 30 * int(k)), rows[k].drawn, rows[k].read, {.pixelSize = 13}));
    LookalikeCharacters::mend(lines, page);
    QStringList texts;
    for (const RecognizedTextLine& line : lines)
        texts << line.text;
    return texts;
}

TEST(LookalikeCharactersTest, aCharacterIsReadAsTheGlyphsItLooksLike)
{
    const DrawnAndRead ones{"May 17 06:25:11 sshd[2011]: from 10.0.0.11 port 1122", "May 17 06:25:11 sshd[2011]: from 10.0.0.11 port 1122"};
    const DrawnAndRead els{"May 17 06:25:12 kernel: /dev/null all lull", "May 17 06:25:12 kernel: /dev/null all lull"};
    const struct
    {
        const char* name;
        std::vector<DrawnAndRead> page;
        QStringList expected;
    } cases[] = {
        {"a 1 after letters, read as l", {{"CMD (debian-sa1 > /dev/null 1 1)", "CMD (debian-sal > /dev/null 1 1)"}, ones, els},
         {"CMD (debian-sa1 > /dev/null 1 1)", ones.read, els.read}},
        {"an l read as 1", {{"CMD (debian-sa1 > /dev/null 1 1)", "CMD (debian-sa1 > /dev/nu1l 1 1)"}, ones, els},
         {"CMD (debian-sa1 > /dev/null 1 1)", ones.read, els.read}},
        {"a font that draws l as it draws 1: the reading stands",
         {{"CMD (debian-sa1 > /dev/nu11 1 1)", "CMD (debian-sal > /dev/null 1 1)"}, ones,
          {"May 17 06:25:12 kerne1: /dev/nu11", "May 17 06:25:12 kernel: /dev/null"}},
         {"CMD (debian-sal > /dev/null 1 1)", ones.read, "May 17 06:25:12 kernel: /dev/null"}},
        {"a 0 read as @, where the page shows no @ to tell it by",
         {{"INFO [req-02e0c] GET /api/items/12 -> 200 in 35ms", "INFO [req-@2e0c] GET /api/items/12 -> 200 in 35ms"}, ones},
         {"INFO [req-02e0c] GET /api/items/12 -> 200 in 35ms", ones.read}},
        {"a df table's Gs read as 6 nearly as often as G, and a 0 read as a copyright sign",
         {{"udev            3.9G     0  3.9G   0% /dev", "udev            3.96     0  3.9G   0% /dev"},
          {"/dev/vda1       252G   16G  224G   7% /", "/dev/vda1       252G   16G  224G   7% /"},
          {"tmpfs           3.9G     0  3.9G   0% /dev/shm", "tmpfs           3.96     ©  3.96   0% /dev/shm"},
          {"tmpfs           796M   64K  796M   1% /run/user/1000", "tmpfs           796M   64K  796M   1% /run/user/1000"},
          {"tmpfs           796M  1.7M  794M   1% /run", "tmpfs           796M  1.7M  794M   1% /run"}},
         {"udev 3.9G 0 3.9G 0% /dev", "/dev/vda1 252G 16G 224G 7% /",
          "tmpfs 3.9G 0 3.9G 0% /dev/shm", "tmpfs 796M 64K 796M 1% /run/user/1000",
          "tmpfs 796M 1.7M 794M 1% /run"}},
        {"a hash's characters, read as other characters no font draws like them, and an l at a line's start read L",
         {{"eeb9757 Document the --dry-run flag", "e2b9757 Document the --dry-run flag"},
          {"7ccf25e Use monotonic clock for timeouts", "Tccf25e Use monotonic clock for timeouts"},
          {"cccc3fc Sort search results by relevance", "ccce3fc Sort search results by relevance"},
          {"lrwxrwxrwx 1 root root 28 Feb 17 2023 lib -> ../lib/llvm-14/lib", "Lrwxrwxrwx 1 root root 28 Feb 17 2023 lib -> ../lib/llvm-14/lib"},
          {"c742547 Keep window size across restarts 77", "c742547 Keep window size across restarts 77"}},
         {"eeb9757 Document the --dry-run flag", "7ccf25e Use monotonic clock for timeouts",
          "cccc3fc Sort search results by relevance", "lrwxrwxrwx 1 root root 28 Feb 17 2023 lib -> ../lib/llvm-14/lib",
          "c742547 Keep window size across restarts 77"}},
        {"a Latin a beside Cyrillic ones drawn the same stays Latin",
         {{"Сайт работает, а база данных тоже",
           "Сайт работает, а база данных тоже"},
          {"status: ok (a cat)", "status: ok (a cat)"}},
         {"Сайт работает, а база данных тоже",
          "status: ok (a cat)"}},
        {"a closing parenthesis at a line's end and a period within a word, left out",
         {{"return getattr(self.get_queryset(), name)(*args, **kwargs)", "return getattr(self.get_queryset(), name)(*args, **kwargs¬"},
          {"order = Order.objects.create(user=request.user, total=cart.total())",
           "order = Order.objects.create(user=request¬user, total=cart.total())"},
          {"obj.save(force_insert=True, using=self.db)", "obj.save(force_insert=True, using=self.db)"}},
         {"return getattr(self.get_queryset(), name)(*args, **kwargs)",
          "order = Order.objects.create(user=request.user, total=cart.total())", "obj.save(force_insert=True, using=self.db)"}},
        {"too few glyphs alike to tell", {{"CMD (debian-sa1 > /dev/null)", "CMD (debian-sal > /dev/null)"}},
         {"CMD (debian-sal > /dev/null)"}},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(mendedPage(testCase.page).join(QLatin1Char('\n')).toStdString(), testCase.expected.join(QLatin1Char('\n')).toStdString())
            << testCase.name;
}

}  // namespace
