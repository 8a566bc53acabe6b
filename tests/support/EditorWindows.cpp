/*
 * Drives the annotation editor on an X11 desktop and judges what it shows by screen pixels.
 * openInEditor() saves the picture under the app's home, sends a link to it, picks the first
 * window isEditor() accepts, then polls screenshots until paperOnScreen() finds an area exactly as
 * large as the picture. That wait can only end for pictures whose outer edges have the `paper`
 * colour, such as those from plainPicture().
 */
#include "support/EditorWindows.h"

#include <QDir>
#include <QUrl>

#include <algorithm>
#include <cstdlib>

namespace EditorWindows {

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

QRect paperOnScreen(const QImage& shot, const QRect& area)
{
    const auto near = [](QRgb pixel) {
        return std::abs(qRed(pixel) - paper.red()) <= 2 && std::abs(qGreen(pixel) - paper.green()) <= 2
            && std::abs(qBlue(pixel) - paper.blue()) <= 2;
    };
    // Grows into the bounding box of the matching pixels, so one stray pixel of that colour widens
    // it; without a match it stays null, 0 by 0.
    QRect found;
    const QRect inside = area.intersected(shot.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (near(shot.pixel(x, y)))
                found |= QRect(x, y, 1, 1);
        }
    }
    return found;
}

std::optional<X11Window> openInEditor(AppProcess& app, const QImage& picture)
{
    static int count = 0;
    const QString path = QDir(app.homePath()).filePath(QStringLiteral("picture-%1.png").arg(++count));
    // Encoding turns a slash into %2F and covers & and spaces too, so the path stays one query
    // value.
    if (!picture.save(path)
        || !app.sendLink(QStringLiteral("vellumix://open-annotate?filepath=") + QString::fromLatin1(QUrl::toPercentEncoding(path))))
        return std::nullopt;
    const QList<X11Window> shown = app.waitForWindows([](const QList<X11Window>& windows) {
        return std::any_of(windows.begin(), windows.end(), isEditor);
    });
    const auto editor = std::find_if(shown.begin(), shown.end(), isEditor);
    if (editor == shown.end())
        return std::nullopt;
    // Shown once the first fit has put the whole picture in view.
    const X11Window window = *editor;
    if (!Desktop::waitUntil([&] {
            return paperOnScreen(Desktop::screenshot(), X11Windows::refreshed(window.id).geometry).size() == picture.size();
        }))
        return std::nullopt;
    // Read again, since the window may have moved or grown during the wait.
    return X11Windows::refreshed(window.id);
}

bool reddish(QRgb pixel)
{
    return qRed(pixel) > 170 && qGreen(pixel) < 110 && qBlue(pixel) < 110;
}

bool screenShowsRed(const QRect& area, int count)
{
    const QImage shot = Desktop::screenshot();
    const QRect inside = area.intersected(shot.rect());
    int red = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            red += reddish(shot.pixel(x, y)) ? 1 : 0;
    }
    return red >= count;
}

}  // namespace EditorWindows
