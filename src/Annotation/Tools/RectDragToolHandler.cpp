/*
 * Tests both sides strictly: 3 by 40 fails, 4 by 4 passes.
 */
#include "Annotation/Tools/RectDragToolHandler.h"

bool RectDragToolHandler::meetsMinimumSize() const
{
    const QRectF rect = currentRect();
    return rect.width() > minimumDragDistance() && rect.height() > minimumDragDistance();
}
