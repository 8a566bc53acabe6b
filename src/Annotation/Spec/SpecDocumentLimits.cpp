/*
 * Scans the raw bytes of a document once, counting brackets without building anything, and throws
 * as soon as a limit is passed. The size is tested first, so the scan never covers more than 4 MB.
 */
#include "Annotation/Spec/SpecDocumentLimits.h"

#include "Annotation/Spec/AnnotationSpecError.h"

#include <QString>

namespace SpecDocumentLimits {

void check(const QByteArray& data)
{
    if (data.size() > maximumBytes)
        throw AnnotationSpecError::invalidJSON(
            QStringLiteral("the document is larger than %1 MB").arg(maximumBytes >> 20));
    // depth falls again at closing brackets while containers only grows: "[[],[]]" reaches depth 2
    // with 3 containers.
    int depth = 0;
    int containers = 0;
    bool inString = false;
    bool escaped = false;
    for (qsizetype i = 0; i < data.size(); ++i) {
        const char c = data[i];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        // Comparing single bytes works for UTF-8 text, since multi-byte characters contain no
        // ASCII bytes.
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            if (++depth > maximumDepth)
                throw AnnotationSpecError::invalidJSON(
                    QStringLiteral("the document is nested deeper than %1 levels at offset %2").arg(maximumDepth).arg(i));
            if (++containers > maximumContainers)
                throw AnnotationSpecError::invalidJSON(
                    QStringLiteral("the document holds more than %1 arrays and objects").arg(maximumContainers));
            break;
        case ']':
        case '}':
            // Unbalanced brackets are the parser's to report.
            depth = depth > 0 ? depth - 1 : 0;
            break;
        default:
            break;
        }
    }
}

}  // namespace SpecDocumentLimits
