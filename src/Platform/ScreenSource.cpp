/*
 * Reports no focused screen unless a derived source overrides the query.
 */
#include "Platform/ScreenSource.h"

ScreenSource::~ScreenSource() = default;

std::optional<QString> ScreenSource::focusedScreenName()
{
    return std::nullopt;
}
