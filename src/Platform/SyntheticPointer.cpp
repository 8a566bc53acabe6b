/*
 * Gives implementations defaults that answer at once, readiness being whatever canPostEvents()
 * says.
 */
#include "Platform/SyntheticPointer.h"

SyntheticPointer::~SyntheticPointer() = default;

bool SyntheticPointer::canBeAllowed()
{
    return true;
}

QCoro::Task<bool> SyntheticPointer::readyToPost()
{
    co_return canPostEvents();
}
