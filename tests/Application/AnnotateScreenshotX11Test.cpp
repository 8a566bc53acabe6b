// The annotation editor as a person uses it: opened on a picture, drawn on with the mouse and the keyboard, and
// the finished image copied out with Ctrl+C. Everything is judged from the screen and the clipboard.
#include "support/AppProcess.h"
#include "support/QuickAccessWindows.h"

#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QUrl>

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

namespace AnnotateScreenshotX11 {

using Action = StatusMenuLayout::Action;

// The picture's colour, found again on screen to know where the editor shows it.
const QColor paper(200, 220, 240);

bool near(QRgb pixel, const QColor& colour, int tolerance = 4)
{
    return std::abs(qRed(pixel) - colour.red()) <= tolerance && std::abs(qGreen(pixel) - colour.green()) <= tolerance
        && std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

bool reddish(QRgb pixel)
{
    return qRed(pixel) > 170 && qGreen(pixel) < 110 && qBlue(pixel) < 110;
}

QImage plainPicture(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(paper);
    return image;
}

bool isEditor(const X11Window& window)
{
    return window.geometry.width() >= 900 && window.geometry.height() >= 500 && !window.overrideRedirect;
}

// Where the screen shows the picture's colour inside `area`.
QRect paperOnScreen(const QImage& shot, const QRect& area)
{
    QRect found;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (near(shot.pixel(x, y), paper, 2))
                found |= QRect(x, y, 1, 1);
        }
    }
    return found;
}

// Opens `picture` in the editor through a link and waits for the window's first fit.
X11Window openInEditor(AppProcess& app, const QImage& picture)
{
    static int count = 0;
    const QString path = QDir(app.homePath()).filePath(QStringLiteral("picture-%1.png").arg(++count));
    EXPECT_TRUE(picture.save(path));
    EXPECT_TRUE(app.sendLink(QStringLiteral("vellumix://open-annotate?filepath=")
                                  + QString::fromLatin1(QUrl::toPercentEncoding(path))));
    const QList<X11Window> shown = app.waitForWindows([](const QList<X11Window>& windows) {
        return std::any_of(windows.begin(), windows.end(), isEditor);
    });
    const auto editor = std::find_if(shown.begin(), shown.end(), isEditor);
    if (editor == shown.end()) {
        ADD_FAILURE() << "the editor opens\n" << app.log().toStdString();
        return {};
    }
    // The window maps before it paints and lays the picture out once placed: the picture shows, in the same
    // place in the same window twice in a row.
    X11Window current = *editor;
    QRect previousWindow;
    QRect previousPicture;
    Desktop::waitUntil([&] {
        current = X11Windows::refreshed(editor->id);
        const QRect seen = paperOnScreen(Desktop::screenshot(), current.geometry);
        const bool settled = !seen.isEmpty() && seen == previousPicture && current.geometry == previousWindow;
        previousWindow = current.geometry;
        previousPicture = seen;
        return settled;
    }, 30000);
    return current;
}

// The first row of the editor's content, under the toolbar's bottom line.
int contentTop(const QImage& shot, const X11Window& editor)
{
    const int x = editor.geometry.left() + 41;  // between the first two tool buttons
    for (int y = editor.geometry.top() + 10; y < editor.geometry.top() + 120; ++y) {
        if (qGray(shot.pixel(x, y)) < 200)
            return y + 1;
    }
    return editor.geometry.top() + 37;
}

// The finished image, as Ctrl+C in the editor puts it on the clipboard.
QImage copiedImage()
{
    Desktop::key(QStringLiteral("ctrl+c"));
    QImage image;
    Desktop::waitUntil([&] {
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-t", "image/png", "-o"});
        xclip.waitForFinished(5000);
        image = QImage::fromData(xclip.readAllStandardOutput(), "PNG");
        return !image.isNull();
    });
    return image;
}

void dragWith(const QString& modifier, const QPoint& from, const QPoint& to)
{
    if (!modifier.isEmpty())
        Desktop::xdotool({"keydown", modifier});
    Desktop::drag(from, to);
    if (!modifier.isEmpty())
        Desktop::xdotool({"keyup", modifier});
    // What comes next (a key, a click, Ctrl+C) follows the release in the editor's own queue of input.
}

TEST(AnnotateScreenshotX11Test, AWidePictureOpensWithEveryRowInView)
{
    // A picture wider than the window: its height fills the view and it scrolls sideways. Its first and last
    // four rows are coloured.
    QImage picture = plainPicture(QSize(3000, 1000));
    for (int y : {0, 1, 2, 3})
        std::fill_n(reinterpret_cast<QRgb*>(picture.scanLine(y)), picture.width(), qRgb(230, 0, 0));
    for (int y : {996, 997, 998, 999})
        std::fill_n(reinterpret_cast<QRgb*>(picture.scanLine(y)), picture.width(), qRgb(0, 0, 230));
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    const X11Window editor = openInEditor(app, picture);
    ASSERT_TRUE(editor.id);
    // The window maps before it paints: wait until the picture shows.
    QImage shot;
    int topRows = 0;
    int bottomRows = 0;
    Desktop::waitUntil([&] {
        shot = Desktop::screenshot();
        topRows = 0;
        bottomRows = 0;
        for (int y = editor.geometry.top(); y <= editor.geometry.bottom(); ++y) {
            for (int x = editor.geometry.left(); x <= editor.geometry.right(); ++x) {
                const QRgb pixel = shot.pixel(x, y);
                topRows += qRed(pixel) > 150 && qGreen(pixel) < 130 && qBlue(pixel) < 150;
                bottomRows += qBlue(pixel) > 150 && qRed(pixel) < 130 && qGreen(pixel) < 150;
            }
        }
        return topRows > 500 && bottomRows > 500;
    });
    EXPECT_GT(topRows, 500) << "the picture's top rows show";
    EXPECT_GT(bottomRows, 500) << "the picture's bottom rows show";
    if (topRows <= 500 || bottomRows <= 500)
        shot.copy(editor.geometry).save(QStringLiteral("/tmp/vx-editor-first-fit.png"));
}

// Around the picture the editor shows its work surface: a light base with a grid of fine dots, and a hairline
// border and a soft shadow where the picture lies on it.
TEST(AnnotateScreenshotX11Test, ThePictureLiesOnADottedSurfaceWithABorderAndAShadow)
{
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    const X11Window editor = openInEditor(app, plainPicture(QSize(300, 200)));
    ASSERT_TRUE(editor.id);
    const QImage shot = Desktop::screenshot();
    const QRect picture = paperOnScreen(shot, editor.geometry);
    ASSERT_EQ(picture.size(), QSize(300, 200));

    // Right of the picture, beyond its shadow.
    const QColor base(242, 242, 244);
    const QRect surface(picture.right() + 30, picture.top(), 120, picture.height());
    ASSERT_TRUE(editor.geometry.contains(surface));
    int basePixels = 0;
    QList<QPoint> dots;
    for (int y = surface.top(); y <= surface.bottom(); ++y) {
        for (int x = surface.left(); x <= surface.right(); ++x) {
            const QRgb pixel = shot.pixel(x, y);
            if (near(pixel, base, 2))
                ++basePixels;
            else if (qGray(pixel) < 236 && qGray(pixel) > 200)
                dots << QPoint(x, y);
        }
    }
    const int area = surface.width() * surface.height();
    EXPECT_GT(basePixels, area * 9 / 10) << "the base colour fills the surface";
    EXPECT_GT(dots.size(), area / 16 / 16) << "a dot at every grid point";
    EXPECT_LT(dots.size(), area / 10);
    // Dots stand on a 16-pixel grid: any two lie a whole number of steps apart.
    for (const QPoint& other : std::as_const(dots)) {
        const QPoint step = other - dots.first();
        const auto onGrid = [](int d) { return std::min(std::abs(d) % 16, 16 - std::abs(d) % 16) <= 1; };
        if (!onGrid(step.x()) || !onGrid(step.y())) {
            ADD_FAILURE() << "dots off the grid at " << other.x() << "," << other.y();
            break;
        }
    }
    // The border just outside the picture, and the shadow under it, darker than the surface further away.
    const int middle = picture.center().y();
    EXPECT_LT(qGray(shot.pixel(picture.left() - 1, middle)), 230) << "the border";
    EXPECT_LT(qGray(shot.pixel(picture.center().x(), picture.bottom() + 4)),
              qGray(shot.pixel(picture.center().x() + 8, picture.bottom() + 40)) - 3)
        << "the shadow under the picture";
    if (HasFailure())
        shot.copy(editor.geometry).save(QStringLiteral("/tmp/vx-editor-backdrop.png"));
}

TEST(AnnotateScreenshotX11Test, CtrlDragCopiesAShapeWhereAltDragMovesTheWindow)
{
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    const X11Window editor = openInEditor(app, plainPicture(QSize(800, 500)));
    ASSERT_TRUE(editor.id);
    const QRect picture = paperOnScreen(Desktop::screenshot(), editor.geometry);
    ASSERT_EQ(picture.size(), QSize(800, 500)) << "shown at 100 %";
    const QPoint o = picture.topLeft();

    Desktop::click(o + QPoint(700, 450));  // the canvas takes the keyboard; a click draws nothing
    Desktop::key(QStringLiteral("r"));
    dragWith({}, o + QPoint(100, 100), o + QPoint(300, 250));
    // Ctrl-drag the new rectangle by its left side, away from its handles.
    dragWith(QStringLiteral("ctrl"), o + QPoint(100, 130), o + QPoint(400, 330));

    const QImage copied = copiedImage();
    ASSERT_EQ(copied.size(), QSize(800, 500));
    const auto sideDrawn = [&](int x, int top, int bottom) {
        int red = 0;
        for (int y = top; y <= bottom; ++y) {
            for (int dx = -2; dx <= 2; ++dx)
                red += reddish(copied.pixel(x + dx, y)) ? 1 : 0;
        }
        return red > (bottom - top) / 2;
    };
    EXPECT_TRUE(sideDrawn(100, 110, 240)) << "the original stays";
    EXPECT_TRUE(sideDrawn(400, 310, 440)) << "the copy lies where the drag ended";
}

TEST(AnnotateScreenshotX11Test, OnASmallPictureShapesStartAtItsEdgeAndTextAtTheClick)
{
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    const X11Window editor = openInEditor(app, plainPicture(QSize(200, 150)));
    ASSERT_TRUE(editor.id);
    const QRect picture = paperOnScreen(Desktop::screenshot(), editor.geometry);
    ASSERT_EQ(picture.size(), QSize(200, 150));
    const QPoint o = picture.topLeft();

    Desktop::click(o + QPoint(190, 140));
    Desktop::key(QStringLiteral("r"));
    // From the grey surface 20 pixels left of the picture into it.
    dragWith({}, o + QPoint(-20, 20), o + QPoint(120, 60));
    // A text box where the text tool clicks.
    Desktop::key(QStringLiteral("t"));
    const QPoint clicked(40, 110);
    const QRect textBox(o + clicked - QPoint(10, 20), QSize(80, 40));
    const QImage withoutBox = Desktop::screenshot().copy(textBox);
    Desktop::click(o + clicked);
    ASSERT_TRUE(Desktop::waitUntilChanged(textBox, withoutBox)) << "a text box opens";
    Desktop::type(QStringLiteral("HI"));
    const QImage typing = Desktop::screenshot().copy(textBox);
    Desktop::click(o + QPoint(190, 20));  // commits the text
    ASSERT_TRUE(Desktop::waitUntilChanged(textBox, typing)) << "the text is committed";

    const QImage copied = copiedImage();
    ASSERT_EQ(copied.size(), QSize(200, 150));
    QRect rectangle;
    QRect text;
    for (int y = 0; y < copied.height(); ++y) {
        for (int x = 0; x < copied.width(); ++x) {
            if (!reddish(copied.pixel(x, y)))
                continue;
            (y < 80 ? rectangle : text) |= QRect(x, y, 1, 1);
        }
    }
    EXPECT_LE(rectangle.left(), 2) << "the rectangle starts at the picture's left edge";
    EXPECT_NEAR(rectangle.right(), 120, 3);
    EXPECT_NEAR(rectangle.top(), 20, 3);
    ASSERT_FALSE(text.isEmpty()) << "the text was drawn";
    EXPECT_NEAR(text.center().y(), clicked.y(), 5) << "the text's line is centred on the click, not above it";
    EXPECT_NEAR(text.left(), clicked.x(), 6);
}

// A text typed into the picture, then Pixelate taken from the toolbar while the text is still open, and one drag
// over the password: the copied image hides it.
TEST(AnnotateScreenshotX11Test, TheFirstDragAfterTypingTextPixelatesThePassword)
{
    QImage picture = plainPicture(QSize(800, 500));
    QRect password;
    {
        QPainter painter(&picture);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(28);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::black);
        password = painter.boundingRect(QRect(300, 230, 400, 60), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("hunter2hunter2"));
        painter.drawText(password, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("hunter2hunter2"));
    }
    const auto darkPixels = [&](const QImage& image) {
        int dark = 0;
        for (int y = password.top(); y <= password.bottom(); ++y) {
            for (int x = password.left(); x <= password.right(); ++x)
                dark += qGray(image.pixel(x, y)) < 80 ? 1 : 0;
        }
        return dark;
    };
    ASSERT_GT(darkPixels(picture), 400);

    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    const X11Window editor = openInEditor(app, picture);
    ASSERT_TRUE(editor.id);
    const QImage shown = Desktop::screenshot();
    const QRect onScreen = paperOnScreen(shown, editor.geometry);
    ASSERT_EQ(onScreen.size(), QSize(800, 500)) << "shown at 100 %";
    const QPoint o = onScreen.topLeft();

    Desktop::click(o + QPoint(700, 450));
    Desktop::key(QStringLiteral("t"));
    Desktop::click(o + QPoint(60, 60));  // the text field opens and takes the keys that follow
    Desktop::type(QStringLiteral("Password:"));
    // The toolbar's tenth tool button, Pixelate (32 pixels wide, one apart, the first 9 pixels in).
    const int toolbarMiddle = (editor.geometry.top() + contentTop(shown, editor)) / 2;
    Desktop::click(QPoint(editor.geometry.left() + 9 + 9 * 33 + 16, toolbarMiddle));
    dragWith({}, o + password.topLeft() - QPoint(6, 6), o + password.bottomRight() + QPoint(6, 6));

    const QImage copied = copiedImage();
    ASSERT_EQ(copied.size(), QSize(800, 500));
    // Pixelated, its strokes are averaged into blocks with the paper around them: few pixels stay as dark.
    EXPECT_LT(darkPixels(copied), darkPixels(picture) / 4) << "the password is pixelated by the first drag";
    if (HasFailure())
        copied.save(QStringLiteral("/tmp/vx-first-drag-pixelate.png"));
}

struct Language
{
    const char* name;
    QStringList environment;
    QString originalRatio;  // the crop preset's title, where the reader is sure enough of the type to check it
    QString question;       // the title of the question about a new capture over unsaved work
};

const Language languages[] = {
    {"en", {QStringLiteral("LANGUAGE=en"), QStringLiteral("LANG=C.UTF-8")}, QStringLiteral("Original Ratio"),
     QStringLiteral("Save your annotations before opening the new screenshot?")},
    {"zh", {QStringLiteral("LANGUAGE=zh_CN"), QStringLiteral("LANG=zh_CN.UTF-8")}, {},
     QStringLiteral("打开新截图前要保存标注吗？")},
};

void speak(AppProcess& app, const Language& language)
{
    for (const QString& variable : language.environment)
        app.environment().insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
}

void cropWithTheKeyboardInThePanel(const Language& language)
{
    AppProcess app;
    speak(app, language);
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    const X11Window editor = openInEditor(app, plainPicture(QSize(400, 300)));
    ASSERT_TRUE(editor.id);
    const QImage before = Desktop::screenshot();
    const int top = contentTop(before, editor);
    const QRect panel(editor.geometry.left() + 46, top, 240, 330);
    Desktop::click(QPoint(editor.geometry.left() + 22, top + 96));  // the rail's Crop button
    // The crop panel has opened in place of the one before: the panel's area changed and stopped changing.
    QImage cropping;
    QImage previous;
    Desktop::waitUntil([&] {
        cropping = Desktop::screenshot();
        const QImage now = cropping.copy(panel);
        const bool settled = now != before.copy(panel) && now == previous;
        previous = now;
        return settled;
    }, 20000);
    if (!language.originalRatio.isEmpty()) {
        const QString read = Desktop::readText(cropping.copy(panel));
        QString flat = read;
        flat.remove(QLatin1Char(' '));
        QString wanted = language.originalRatio;
        EXPECT_TRUE(flat.contains(wanted.remove(QLatin1Char(' ')))) << "the preset's title reads whole in: "
                                                                    << read.toStdString();
    }

    // Free, then two presets on with Tab: 1:1, chosen with Space. The panel keeps the keyboard.
    Desktop::click(QPoint(editor.geometry.left() + 110, top + 91));
    Desktop::key(QStringLiteral("Tab"));
    Desktop::key(QStringLiteral("Tab"));
    const QImage free = Desktop::screenshot().copy(editor.geometry);
    Desktop::key(QStringLiteral("space"));
    ASSERT_TRUE(Desktop::waitUntilChanged(editor.geometry, free)) << "the 1:1 crop shows";
    Desktop::key(QStringLiteral("Return"));

    // The crop is taken: the canvas shows the square alone, without the crop frame's grid or size label.
    QImage after;
    QRect square;
    int marked = 0;
    Desktop::waitUntil([&] {
        after = Desktop::screenshot();
        square = paperOnScreen(after, editor.geometry);
        marked = 0;
        for (int y = square.top(); y <= square.bottom(); ++y) {
            for (int x = square.left(); x <= square.right(); ++x)
                marked += near(after.pixel(x, y), paper, 2) ? 0 : 1;
        }
        return square.size() == QSize(300, 300) && marked == 0;
    }, 20000);
    EXPECT_EQ(square.size(), QSize(300, 300));
    EXPECT_EQ(marked, 0) << "no crop frame is drawn over the cropped picture";
    if (testing::Test::HasFailure())
        after.copy(editor.geometry).save(QStringLiteral("/tmp/vx-crop-%1.png").arg(QLatin1String(language.name)));
}

TEST(AnnotateScreenshotX11Test, ReturnAppliesTheCropWhileThePanelHasTheKeyboard)
{
    for (const Language& language : languages) {
        SCOPED_TRACE(language.name);
        cropWithTheKeyboardInThePanel(language);
        if (testing::Test::HasFatalFailure())
            return;
    }
}

// Tray > Capture Full Screen, then the Annotate button of the thumbnail that appears.
void annotateNewCapture(AppProcess& app)
{
    const auto thumbnails = [&app] { return app.windows(QuickAccessWindows::isThumbnail); };
    const QList<X11Window> before = thumbnails();
    ASSERT_TRUE(app.chooseTrayRow(Action::captureFullScreen));
    std::optional<X11Window> added;
    ASSERT_TRUE(Desktop::waitUntil([&] {
        for (const X11Window& window : thumbnails()) {
            if (std::none_of(before.begin(), before.end(), [&](const X11Window& old) { return old.id == window.id; }))
                added = window;
        }
        return added.has_value();
    })) << "a thumbnail shows";
    // In the first slot of the bottom-right corner, 16 points from the screen's edges.
    ASSERT_TRUE(Desktop::waitUntil([&] {
        return X11Windows::refreshed(added->id).geometry.bottomRight() == QPoint(1920 - 16 - 1, 1080 - 16 - 1);
    })) << "the thumbnail stands in its slot";
    const QRect frame = X11Windows::refreshed(added->id).geometry;
    ASSERT_TRUE(Desktop::hover(frame)) << "the buttons fade in under the pointer";
    Desktop::click(QPoint(frame.left() + 22, frame.bottom() - 22));
}

void askedBeforeANewCaptureReplacesWork(const Language& language)
{
    AppProcess app;
    speak(app, language);
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    annotateNewCapture(app);
    if (testing::Test::HasFatalFailure())
        return;
    const QList<X11Window> shown = app.waitForWindows([](const QList<X11Window>& windows) {
        return std::any_of(windows.begin(), windows.end(), isEditor);
    });
    const auto editor = std::find_if(shown.begin(), shown.end(), isEditor);
    ASSERT_NE(editor, shown.end()) << "Annotate opens the editor";
    ASSERT_TRUE(Desktop::waitUntilFocused(editor->id)) << "the editor takes the keyboard";
    const QRect area = editor->geometry;
    Desktop::click(area.center());
    Desktop::key(QStringLiteral("r"));
    dragWith({}, area.center(), area.center() + QPoint(150, 100));

    annotateNewCapture(app);
    if (testing::Test::HasFatalFailure())
        return;
    const std::optional<X11Window> question = app.waitForWindowTitled(language.question);
    ASSERT_TRUE(question) << "the question names what happens";
    ASSERT_TRUE(Desktop::waitUntilFocused(question->id)) << "the question takes the keyboard";
    Desktop::key(QStringLiteral("Escape"));  // Cancel: the work stays on screen
    EXPECT_TRUE(Desktop::waitUntil([&] { return !X11Windows::refreshed(question->id).viewable; }));
    EXPECT_TRUE(X11Windows::refreshed(editor->id).viewable);
}

TEST(AnnotateScreenshotX11Test, ANewCaptureOverUnsavedWorkAsksAboutOpeningIt)
{
    for (const Language& language : languages) {
        SCOPED_TRACE(language.name);
        askedBeforeANewCaptureReplacesWork(language);
        if (testing::Test::HasFatalFailure())
            return;
    }
}

}  // namespace AnnotateScreenshotX11
