/*
 * Declares an error type that is built from scratch only through its named factories, as the
 * constructor is private; each factory asks for exactly the texts its message needs.
 */
#pragma once

#include "Utilities/LocalizedError.h"

#include <QString>

// Why a shape spec could not be drawn; the texts are what the command line reports.
class AnnotationSpecError : public LocalizedError
{
public:
    enum class Kind { invalidJSON, unknownShapeType, missingField, invalidColor, invalidBlurStyle, imageLoadFailed,
                      renderFailed };

    static AnnotationSpecError invalidJSON(const QString& description);
    static AnnotationSpecError unknownShapeType(const QString& type);
    static AnnotationSpecError missingField(const QString& shape, const QString& field);
    static AnnotationSpecError invalidColor(const QString& text);
    static AnnotationSpecError invalidBlurStyle(const QString& text);
    static AnnotationSpecError imageLoadFailed(const QString& path);
    static AnnotationSpecError renderFailed();

    Kind kind() const { return m_kind; }
    QString errorDescription() const override;
    bool operator==(const AnnotationSpecError& other) const;

private:
    AnnotationSpecError(Kind kind, QString first = {}, QString second = {});

    Kind m_kind;
    // Depends on m_kind: the shape for missingField, the path for imageLoadFailed, a description
    // for invalidJSON, nothing for renderFailed, otherwise the rejected text.
    QString m_first;
    // Filled by missingField alone, with the field.
    QString m_second;
};
