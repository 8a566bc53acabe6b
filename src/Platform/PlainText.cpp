/*
 * Decodes UTF-8 by hand, one character per round, and stops at the first byte sequence that is not
 * allowed; empty text passes.
 */
#include "Platform/PlainText.h"

#include <cstdint>

bool isPlainText(std::string_view text)
{
    for (size_t i = 0; i < text.size();) {
        const auto lead = uint8_t(text[i]);
        int continuation = 0;
        if (lead < 0x20 || lead == 0x7f)
            return false;
        if (lead < 0x80)
            continuation = 0;
        else if (lead >= 0xc2 && lead <= 0xdf)
            continuation = 1;
        else if (lead >= 0xe0 && lead <= 0xef)
            continuation = 2;
        else if (lead >= 0xf0 && lead <= 0xf4)
            continuation = 3;
        else
            return false;
        // Checked before the following bytes are read: a character cut off at the end, such as a
        // lone 0xc3, is refused here.
        if (i + size_t(continuation) >= text.size())
            return false;
        // The mask keeps the lead byte's payload bits. For 0xc3 0xa9 it is 0x1f, which leaves 3,
        // and the loop then makes (3 << 6) | 0x29 = 0xe9.
        uint32_t code = continuation == 0 ? lead : lead & (0x3f >> continuation);
        for (int k = 1; k <= continuation; ++k) {
            const auto byte = uint8_t(text[i + size_t(k)]);
            if ((byte & 0xc0) != 0x80)
                return false;
            code = (code << 6) | (byte & 0x3f);
        }
        // Overlong forms, surrogates and code points past Unicode are not plain text.
        static constexpr uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        if (code < smallest[continuation] || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff)
            return false;
        i += size_t(continuation) + 1;
    }
    return true;
}
