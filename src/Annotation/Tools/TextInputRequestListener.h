#pragma once

#include <QPointF>

// Hears the text tool: every click on the canvas asks for an inline text field at the release point.
class TextInputRequestListener
{
public:
    virtual ~TextInputRequestListener() = default;

    virtual void textInputRequested(const QPointF& point) = 0;
};
