#pragma once

#include <cstddef>
#include <cstdint>

// The row filter of every PNG the program writes, without Qt so that the plain capture module shares it.
namespace PngRowFilter {

// Writes the filter-type byte and the filtered bytes of `row` (`length` bytes, `bytesPerPixel` 3 or 4) to `out`:
// of Sub, Up and Paeth, the filter whose bytes, read as signed, sum smallest, as PNG's usual heuristic chooses.
// Without a row above (`above` null: the first row of a strip) Sub is used, so that strips need nothing of each
// other.
void filter(const uint8_t* row, const uint8_t* above, size_t length, int bytesPerPixel, uint8_t* out);

}  // namespace PngRowFilter
