#pragma once

#include "Utilities/LocalizedError.h"

// Why the selection overlay could not be shown: no screen was found under the pointer (no screen connected).
class AreaSelectionError : public LocalizedError
{
public:
    enum class Kind { noDisplay };

    static AreaSelectionError noDisplay() { return AreaSelectionError(Kind::noDisplay); }

    Kind kind() const { return m_kind; }
    QString errorDescription() const override;

    bool operator==(const AreaSelectionError& other) const { return m_kind == other.m_kind; }

private:
    explicit AreaSelectionError(Kind kind) : m_kind(kind) {}

    Kind m_kind;
};
