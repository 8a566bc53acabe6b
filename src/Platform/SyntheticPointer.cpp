#include "Platform/SyntheticPointer.h"

SyntheticPointer::~SyntheticPointer() = default;

bool SyntheticPointer::canBeAllowed()
{
    return true;
}
