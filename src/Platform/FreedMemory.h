#pragma once

// Hands the memory the allocator keeps after large work (a capture's images, an editor's bitmaps, freed on
// several threads) back to the system, so that a process that sits idle for hours holds only what it uses.
namespace FreedMemory {
// Large blocks (images, their encodings) get mappings of their own, unmapped as soon as they are freed, whatever
// thread freed them. Called once at the start, before other threads run.
void returnLargeBlocksWhenFreed();
void returnToSystem();
}  // namespace FreedMemory
