#include "Platform/Snapshot/CaptureAnswer.h"

#include <cstdio>

namespace CaptureAnswer {
namespace {

// A JSON string as the command line writes it: '/' escaped too. The path is plain text (SnapshotRequest).
std::string jsonString(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '/': out += "\\/"; break;
        default: out += c;
        }
    }
    return out + '"';
}

}  // namespace

void print(const std::string& path, int width, int height)
{
    std::printf("{\"bbox\":[0,0,%d,%d],\"height\":%d,\"path\":%s,\"width\":%d}\n", width, height, height,
                jsonString(path).c_str(), width);
}

}  // namespace CaptureAnswer
