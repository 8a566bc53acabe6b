/*
 * Covers a window with a click-through child that paints only the outermost ring of pixels. The
 * event filter keeps it at the window's size and on top, and each paint reads the mask anew.
 */
#include "UI/FloatingWindowOutline.h"

#include <QEvent>
#include <QPainter>
#include <QRegion>

FloatingWindowOutline::FloatingWindowOutline(QWidget* window)
    : QWidget(window)
{
    setObjectName(QStringLiteral("floatingWindowOutline"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(window->rect());
    window->installEventFilter(this);
    raise();
}

FloatingWindowOutline* FloatingWindowOutline::of(QWidget* window)
{
    return window->findChild<FloatingWindowOutline*>(QString(), Qt::FindDirectChildrenOnly);
}

bool FloatingWindowOutline::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent()) {
        if (event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        else if (event->type() == QEvent::ChildAdded)
            raise();  // above content installed later
    }
    return QWidget::eventFilter(watched, event);
}

void FloatingWindowOutline::paintEvent(QPaintEvent*)
{
    // The pixels of the window's shape that touch its outside: the shape less the shape shrunk by one pixel.
    QRegion shape = parentWidget()->mask();
    // A window without a mask reports an empty region; its whole rectangle is the shape then.
    if (shape.isEmpty())
        shape = QRegion(rect());
    // A pixel stays only if its four direct neighbours are in the shape: a 10 by 6 rectangle
    // leaves 8 by 4, so 60 - 32 = 28 pixels are painted.
    const QRegion inner = shape & shape.translated(1, 0) & shape.translated(-1, 0) & shape.translated(0, 1)
        & shape.translated(0, -1);
    QPainter painter(this);
    painter.setClipRegion(shape - inner);
    painter.fillRect(rect(), color());
}
