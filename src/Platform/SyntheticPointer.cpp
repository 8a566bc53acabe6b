#include "Platform/SyntheticPointer.h"

SyntheticPointer::~SyntheticPointer() = default;
