/*
 * Defined out of line, giving the abstract class's vtable one home.
 */
#include "Platform/CursorReader.h"

CursorReader::~CursorReader() = default;
