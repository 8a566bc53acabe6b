#pragma once

#include <string_view>

// Text every part of the program reads as it is: well-formed UTF-8 without control characters. Anything else Qt may
// read another way (as the locale says, with replacement characters): the plain capture module leaves such a request
// to the command line, and no part takes a file's path in such text from another program.
bool isPlainText(std::string_view text);
