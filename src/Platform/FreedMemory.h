#pragma once

// Hands the memory the allocator keeps after large work (a capture's images, an editor's bitmaps, freed on
// several threads) back to the system, so that a process that sits idle for hours holds only what it uses.
namespace FreedMemory {
void returnToSystem();
}  // namespace FreedMemory
