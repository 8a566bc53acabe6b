#pragma once

#include <QImage>

#include <cstddef>

// Anonymous memory for big buffers (screen grabs, encoder state), asked for in huge pages. Memory the process has
// not written yet costs a fault at its first write of every 4 KiB page, and on virtual machines each of those can
// cost several microseconds: a 1920x1080 grab in ordinary pages faults 2,000 times. In 2 MiB pages it faults four
// times. Where the kernel has no transparent huge pages this is ordinary memory.
namespace LargePageMemory {
// `bytes` rounded up to whole huge pages: the size map() maps and unmap() takes.
size_t roundedSize(size_t bytes);
// Maps roundedSize(bytes) of zeroed memory; nullptr when none is left.
void* map(size_t bytes);
void unmap(void* memory, size_t bytes);
// An image whose pixels are not initialised: in huge pages of its own, unmapped when its last copy goes, when it
// fills at least one; an ordinary image when smaller (it would hold a whole huge page). A null image for an
// invalid size or a format below 8 bits per pixel, or when no memory is left.
QImage image(int width, int height, QImage::Format format);
}  // namespace LargePageMemory
