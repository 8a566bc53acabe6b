/*
 * Turns a key's text into a one-digit string, counting Unicode scalars rather than UTF-16 units,
 * so a digit stored as a surrogate pair still counts as one.
 */
#include "Annotation/Editing/AnnotationNumberEditing.h"

#include <QChar>
#include <QList>

namespace AnnotationNumberEditing {

std::optional<QString> digitString(const QString& characters)
{
    const QList<uint> scalars = characters.toUcs4();
    if (scalars.size() != 1 || QChar::category(char32_t(scalars.first())) != QChar::Number_DecimalDigit)
        return std::nullopt;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(scalars.constData()), 1);
}

}  // namespace AnnotationNumberEditing
