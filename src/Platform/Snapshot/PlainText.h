#pragma once

#include <string_view>

// Text the command line reads as it is: well-formed UTF-8 without control characters. Anything else it may read
// another way (as the locale says, with replacement characters), so this module leaves it to the command line.
bool isPlainText(std::string_view text);
