// Pages of a terminal's lines in DejaVu Sans Mono at 13 px (xterm's 10 points), each drawn as one text and read as
// another: the engine's lookalikes.
#include "OCR/LookalikeCharacters.h"

#include "support/TerminalCells.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// One row of a test page, in two versions: what is painted and what the engine is said to have
// read there. mendedPage paints and reads each row, lets `boxed` spoil the result where it is set,
// and mends only when the whole page is drawn. The mended text is then compared with the case's
// expected text, so a row may also state that a wrong reading has to stay.
struct DrawnAndRead
{
    // The pixels come from this text alone, so it decides which glyphs look alike, whatever `read`
    // says.
    QString drawn;
    // In the cases below it has as many characters as `drawn`, one for one, with a ¬ where the
    // engine left a character out. A reading with more or fewer characters or words is made by
    // `boxed` instead.
    QString read;
    // How the engine boxed the line's glyphs otherwise than at their cells.
    std::function<void(RecognizedTextLine&)> boxed = {};
};

// The engine's boxes of the glyphs of the line's `word`th word from its `from`th on, each reaching half a cell beyond
// its cell on either side: they say nothing of where the characters stand.
std::function<void(RecognizedTextLine&)> offTheGridFrom(std::size_t word, std::size_t from)
{
    // Captured by value, since the function runs only later, in mendedPage, when these parameters
    // are gone.
    return [word, from](RecognizedTextLine& line) {
        // `word` has to be an index into the line's words, as nothing checks it here. A `from` at
        // or past the last glyph's end merely leaves the word as it was.
        std::vector<QRect>& glyphs = line.words[word].glyphs;
        // Both halves are taken from the width before the box changes: a glyph 8 px wide gains 4
        // px at either side and becomes 16 px wide, lying over half of each neighbouring cell.
        for (std::size_t k = from; k < glyphs.size(); ++k)
            glyphs[k].adjust(-glyphs[k].width() / 2, 0, glyphs[k].width() / 2, 0);
    };
}

// No glyph of the word keeps its cell here, whereas offTheGridFrom(2, 33) leaves the first 33
// boxes of the word where they were.
std::function<void(RecognizedTextLine&)> offTheGrid(std::size_t word)
{
    return offTheGridFrom(word, 0);
}

// The engine's boxes of the line's glyphs ending `rows` below their ink, and `word`th word's off the grid.
std::function<void(RecognizedTextLine&)> endingBelowTheirInk(int rows, std::size_t word)
{
    // The two changes don't disturb each other: one moves left and right edges in a single word,
    // the other bottom edges in the whole line.
    return [rows, word](RecognizedTextLine& line) {
        offTheGrid(word)(line);
        // Words other than `word` get taller boxes too but keep their columns. With `rows` 4, a
        // glyph 10 px high becomes 14 px high with its top unmoved.
        for (RecognizedTextWord& each : line.words) {
            for (QRect& glyph : each.glyphs)
                glyph.setBottom(glyph.bottom() + rows);
        }
    };
}

// The engine's reading of the `at`th character of the line's `word`th word as two: "ll" for a W, each in half its cell.
std::function<void(RecognizedTextLine&)> readAsTwo(std::size_t word, qsizetype at, const QString& two)
{
    // The copy capture takes the string itself and not the reference to it, which is needed
    // because the temporary made from "ll" is gone before the page is read.
    return [=](RecognizedTextLine& line) {
        RecognizedTextWord& read = line.words[word];
        // A copy, because the box it comes from is overwritten below and the insertion may move
        // the whole vector.
        const QRect cell = read.glyphs[std::size_t(at)];
        // For readAsTwo(1, 3, "ll") the word is "[UFW" and its character 3 the W, so it becomes
        // "[UFll".
        read.text.replace(at, 1, two);
        // A cell over columns 0 to 7 is split into 0 to 3 and 4 to 7. With an odd width the halves
        // share a column: 0 to 6 gives 0 to 3 and 3 to 6.
        read.glyphs[std::size_t(at)] = cell.adjusted(0, 0, -cell.width() / 2, 0);
        // Placed right after the first half, so that the glyphs stay in step with the characters
        // of the text; that holds only when `two` has two characters.
        read.glyphs.insert(read.glyphs.begin() + at + 1, cell.adjusted(cell.width() / 2, 0, 0, 0));
        // The line keeps its own text beside its words, so it has to be put together again or it
        // would still show the old reading.
        line.text = wordsText(line);
    };
}

// The engine's box of the last glyph of the line's `word`th word reaching over the next cell too: two periods read
// as one, the line's box ending at the first.
std::function<void(RecognizedTextLine&)> lastGlyphOverTwoCells(std::size_t word)
{
    return [word](RecognizedTextLine& line) {
        // The word needs at least one glyph, since back() of an empty vector is undefined.
        QRect& last = line.words[word].glyphs.back();
        // The left edge stays and the width doubles: columns 10 to 17 become 10 to 25. The boxes
        // of the word and the line are left alone.
        last.setRight(last.right() + last.width());
    };
}

// The engine's reading of the line's `word`th word and the next as one, across the blank cell between them.
std::function<void(RecognizedTextLine&)> joinedAcrossTheBlank(std::size_t word)
{
    // Needs a word after `word`. In the symbolic link's row, word 9 is "->" and word 10 is ".",
    // which become "->." with three glyphs.
    return [word](RecognizedTextLine& line) {
        RecognizedTextWord& first = line.words[word];
        const RecognizedTextWord& second = line.words[word + 1];
        // No blank is put between the texts, so only the gap between the glyph boxes still tells
        // of the empty cell.
        first.text += second.text;
        first.box |= second.box;
        first.glyphs.insert(first.glyphs.end(), second.glyphs.begin(), second.glyphs.end());
        // Comes after everything has been taken from `second`: erasing moves the later words down,
        // and the reference would no longer name the word that was joined.
        line.words.erase(line.words.begin() + std::ptrdiff_t(word) + 1);
        line.text = wordsText(line);
    };
}

// The page's lines as read, once their lookalikes are mended.
QStringList mendedPage(const std::vector<DrawnAndRead>& rows)
{
    // Rows are 30 px apart from y = 6 on, so five rows make a page 160 px high with the last one
    // starting at 126.
    QImage page(QSize(900, 30 * int(rows.size()) + 10), QImage::Format_Grayscale8);
    // A new QImage holds undefined pixels, so the page is made white before anything is drawn on
    // it.
    page.fill(255);
    std::vector<RecognizedTextLine> lines;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        lines.push_back(TerminalCells::drawAndRead(page, QPoint(10, 6 + 30 * int(k)), rows[k].drawn, rows[k].read, {.pixelSize = 13}));
        // An empty std::function counts as false here, and calling it would throw. The boxes are
        // changed before mending, as the engine would have handed them over.
        if (rows[k].boxed)
            rows[k].boxed(lines.back());
    }
    // Called once for the page and after the loop, because a glyph is judged by those of other
    // rows, which must be drawn and read by then. The lines are changed in place.
    LookalikeCharacters::mend(lines, page);
    QStringList texts;
    for (const RecognizedTextLine& line : lines)
        texts << line.text;
    return texts;
}

// The rows beside the misread one matter: they show the same characters read right, often enough
// to compare with. Several cases ask for no change, namely a font that draws l and 1 alike, too
// few glyphs, and a % that stands nowhere else on the page.
TEST(LookalikeCharactersTest, aCharacterIsReadAsTheGlyphsItLooksLike)
{
    // Gives a page ten 1s read right and not a single l.
    const DrawnAndRead ones{"May 17 06:25:11 sshd[2011]: from 10.0.0.11 port 1122", "May 17 06:25:11 sshd[2011]: from 10.0.0.11 port 1122"};
    // An `ip addr` listing: every character of a MAC address, three times and more, read right.
    const DrawnAndRead macPage[] = {
        {"inet6 fe80::5054:ff:fe6b:3c1e/64 scope link", "inet6 fe80::5054:ff:fe6b:3c1e/64 scope link"},
        {"link/ether 02:42:ac:1f:9e:07 brd ff:ff:ff:ff:ff:ff", "link/ether 02:42:ac:1f:9e:07 brd ff:ff:ff:ff:ff:ff"},
        {"inet 192.168.122.61/24 brd 192.168.122.255 scope global", "inet 192.168.122.61/24 brd 192.168.122.255 scope global"},
        {"valid_lft 3186sec preferred_lft 3186sec", "valid_lft 3186sec preferred_lft 3186sec"},
    };
    // The counterpart of `ones`, with eight l's read right. The case of a font that draws both
    // alike uses a row of its own instead, since this one would show the page a real l.
    const DrawnAndRead els{"May 17 06:25:12 kernel: /dev/null all lull", "May 17 06:25:12 kernel: /dev/null all lull"};
    const struct
    {
        // Printed when the case fails, as the rows alone don't tell which rule broke.
        const char* name;
        std::vector<DrawnAndRead> page;
        // One text for each row, in page order. Runs of blanks in a drawn row are single blanks
        // here, as in the df table.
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
        {"a 0 read as O, where the page draws its Os a little otherwise",
         {{"kernel: [UFW BLOCK] IN=eth0 OUT= MAC=52:54:00:12:34:56", "kernel: [UFW BLOCK] IN=ethO OUT= MAC=52:54:00:12:34:56"},
          {"kernel: [UFW BLOCK] IN=eth1 OUT= MAC=52:54:00:12:34:57", "kernel: [UFW BLOCK] IN=eth1 OUT= MAC=52:54:00:12:34:57"},
          {"kernel: [UFW BLOCK] IN=eth1 OUT= MAC=52:54:00:12:34:58", "kernel: [UFW BLOCK] IN=eth1 OUT= MAC=52:54:00:12:34:58"}},
         {"kernel: [UFW BLOCK] IN=eth0 OUT= MAC=52:54:00:12:34:56", "kernel: [UFW BLOCK] IN=eth1 OUT= MAC=52:54:00:12:34:57",
          "kernel: [UFW BLOCK] IN=eth1 OUT= MAC=52:54:00:12:34:58"}},
        {"a period left out where the engine's glyph boxes stray from the cells, in a word with a letter the page shows "
         "once, boxed in its cell",
         {{"order = Order.objects.create(user=request.user, total=cart.total())",
           "order = Order.objects.create(user=request¬user, total=cart.total())", offTheGridFrom(2, 33)},
          {"obj.save(force_insert=True, using=self.db)", "obj.save(force_insert=True, using=self.db)"},
          {"return getattr(self.get_queryset(), name)(*args, **kwargs)", "return getattr(self.get_queryset(), name)(*args, **kwargs)"}},
         {"order = Order.objects.create(user=request.user, total=cart.total())", "obj.save(force_insert=True, using=self.db)",
          "return getattr(self.get_queryset(), name)(*args, **kwargs)"}},
        {"two periods at a line's end read as one",
         {{"491a1e9 Text recognition: a terminal line's narrow characters' cells cou..",
           "491a1e9 Text recognition: a terminal line's narrow characters' cells cou.¬", lastGlyphOverTwoCells(9)},
          {"f2ba1b0 Text recognition reads an @ that looks like the page's zeros as a zero..",
           "f2ba1b0 Text recognition reads an @ that looks like the page's zeros as a zero.."},
          {"d1dfc68 Text recognition cuts a lookalike glyph to its cell alone, down to a..",
           "d1dfc68 Text recognition cuts a lookalike glyph to its cell alone, down to a.."}},
         {"491a1e9 Text recognition: a terminal line's narrow characters' cells cou..",
          "f2ba1b0 Text recognition reads an @ that looks like the page's zeros as a zero..",
          "d1dfc68 Text recognition cuts a lookalike glyph to its cell alone, down to a.."}},
        {"too few glyphs alike to tell", {{"CMD (debian-sa1 > /dev/null)", "CMD (debian-sal > /dev/null)"}},
         {"CMD (debian-sal > /dev/null)"}},
        {"a MAC address the engine read off the grid is read from its cells, blanks and all",
         {{"link/ether 52:54:00:6b:3c:1e brd ff:ff:ff:ff:ff:ff", "link/ether 52:54:00:6b:3crle brd FF:FFRFFSFFIFFSFF", offTheGrid(1)},
          macPage[0], macPage[1], macPage[2], macPage[3]},
         {"link/ether 52:54:00:6b:3c:1e brd ff:ff:ff:ff:ff:ff", macPage[0].read, macPage[1].read, macPage[2].read, macPage[3].read}},
        {"the same, with the engine's glyph boxes ending rows below their ink",
         {{"link/ether 52:54:00:6b:3c:1e brd ff:ff:ff:ff:ff:ff", "link/ether 52:54:00:6b:3crle brd FF:FFRFFSFFIFFSFF",
           endingBelowTheirInk(4, 1)},
          macPage[0], macPage[1], macPage[2], macPage[3]},
         {"link/ether 52:54:00:6b:3c:1e brd ff:ff:ff:ff:ff:ff", macPage[0].read, macPage[1].read, macPage[2].read, macPage[3].read}},
        {"a word off the grid with a character the page shows nowhere else keeps its reading",
         {{"link/ether 52:54:00:6b:3c:1% brd ff:ff:ff:ff:ff:ff", "link/ether 52:54:00:6b:3crl% brd ff:ff:ff:ff:ff:ff", offTheGrid(1)},
          macPage[0], macPage[1], macPage[2], macPage[3]},
         {"link/ether 52:54:00:6b:3crl% brd ff:ff:ff:ff:ff:ff", macPage[0].read, macPage[1].read, macPage[2].read, macPage[3].read}},
        {"a W read as two letters",
         {{"kernel: [UFW BLOCK] IN=eth0 OUT=", "kernel: [UFW BLOCK] IN=eth0 OUT=", readAsTwo(1, 3, "ll")},
          {"kernel: [UFW BLOCK] IN=eth1 OUT=", "kernel: [UFW BLOCK] IN=eth1 OUT="},
          {"kernel: [UFW BLOCK] IN=eth0 OUT=", "kernel: [UFW BLOCK] IN=eth0 OUT="},
          {"kernel: [UFW BLOCK] IN=eth1 OUT=", "kernel: [UFW BLOCK] IN=eth1 OUT="}},
         {"kernel: [UFW BLOCK] IN=eth0 OUT=", "kernel: [UFW BLOCK] IN=eth1 OUT=", "kernel: [UFW BLOCK] IN=eth0 OUT=",
          "kernel: [UFW BLOCK] IN=eth1 OUT="}},
        {"a symbolic link's arrow and target read as one word",
         {{"lrwxrwxrwx 1 root root 1 Aug 18 2021 X11 -> .", "lrwxrwxrwx 1 root root 1 Aug 18 2021 X11 -> .", joinedAcrossTheBlank(9)},
          {"drwxr-xr-x 2 root root 4096 Aug 18 2021 cache", "drwxr-xr-x 2 root root 4096 Aug 18 2021 cache"},
          {"-rw-r--r-- 1 root root 1821 Aug 18 2021 ../.profile", "-rw-r--r-- 1 root root 1821 Aug 18 2021 ../.profile"},
          {"lrwxrwxrwx 1 root root 7 Aug 18 2021 lib -> usr/lib", "lrwxrwxrwx 1 root root 7 Aug 18 2021 lib -> usr/lib"},
          {"lrwxrwxrwx 1 root root 8 Aug 18 2021 sbin -> usr/sbin", "lrwxrwxrwx 1 root root 8 Aug 18 2021 sbin -> usr/sbin"}},
         {"lrwxrwxrwx 1 root root 1 Aug 18 2021 X11 -> .", "drwxr-xr-x 2 root root 4096 Aug 18 2021 cache",
          "-rw-r--r-- 1 root root 1821 Aug 18 2021 ../.profile", "lrwxrwxrwx 1 root root 7 Aug 18 2021 lib -> usr/lib",
          "lrwxrwxrwx 1 root root 8 Aug 18 2021 sbin -> usr/sbin"}},
    };
    // EXPECT lets the remaining cases run after a failure. Joining the rows compares the page as a
    // whole, so a missing or extra row fails as well, and a std::string is printed as readable
    // text.
    for (const auto& testCase : cases)
        EXPECT_EQ(mendedPage(testCase.page).join(QLatin1Char('\n')).toStdString(), testCase.expected.join(QLatin1Char('\n')).toStdString())
            << testCase.name;
}

}  // namespace
