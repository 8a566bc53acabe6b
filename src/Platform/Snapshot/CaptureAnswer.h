#pragma once

#include <string>

// Prints the command line's answer to a written capture on standard output, byte for byte as it prints it:
// {"bbox":[0,0,w,h],"height":h,"path":"...","width":w}.
namespace CaptureAnswer {

void print(const std::string& path, int width, int height);

}  // namespace CaptureAnswer
