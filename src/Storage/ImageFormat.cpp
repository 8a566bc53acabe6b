/*
 * Maps the kind of format to a file name suffix without the dot.
 */
#include "Storage/ImageFormat.h"

QString ImageFormat::fileExtension() const
{
    return m_kind == Kind::png ? QStringLiteral("png") : QStringLiteral("jpg");
}
