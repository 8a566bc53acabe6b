/*
 * Splits the path and opens its folder once, then inspects and replaces the target by name within
 * that handle, so that both steps meet the same folder even if its path changes in between.
 */
#include "Platform/Snapshot/ReplacingFile.h"

#include "Platform/FileReplacement.h"

#include <fcntl.h>
#include <unistd.h>

namespace ReplacingFile {

bool write(const std::string& path, std::string_view data)
{
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // "a.png" gives ".", "/a.png" gives "/" and "shots/a.png" gives "shots". A path ending in a
    // slash has an empty name and is refused below.
    const std::string folderPath = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
    // ".." is resolved by the full command line as written, not through links as the kernel would.
    if (name.empty() || name == "." || name == ".." || path.find("/../") != std::string::npos || path.rfind("../", 0) == 0)
        return false;
    // O_PATH gives a handle to the folder without needing permission to list it.
    const int folder = ::open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return false;
    const FileReplacement::Target target = FileReplacement::inspect(folder, name);
    const bool replaceable = target.kind == FileReplacement::Target::Kind::absent
        || target.kind == FileReplacement::Target::Kind::replaceable;
    // replace() is not reached for other kinds of target; it returns 0 on success.
    const bool written = replaceable && FileReplacement::replace(folder, name, data, target.filePermissions) == 0;
    ::close(folder);
    return written;
}

}  // namespace ReplacingFile
