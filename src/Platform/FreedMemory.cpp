#include "Platform/FreedMemory.h"

#include <malloc.h>

namespace FreedMemory {

void returnToSystem()
{
    // Every arena, the worker threads' included; free pages inside the heaps are given back as well.
    malloc_trim(0);
}

}  // namespace FreedMemory
