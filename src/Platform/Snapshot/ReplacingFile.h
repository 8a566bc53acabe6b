#pragma once

#include <string>
#include <string_view>

// Writes a file the way the command line's --out does (FileReplacement): into a new hidden file beside the target,
// on disk before it takes the target's name, so that a link at the target is replaced and never written through,
// and a crash leaves the old file or the new one. A regular file replaced keeps its permissions. Only the plain
// case is done here: false, with nothing left behind, when the folder is missing, the target is not a file or a
// link, or anything fails, so that the full command line handles (and explains) it.
namespace ReplacingFile {

bool write(const std::string& path, std::string_view data);

}  // namespace ReplacingFile
