#include "Platform/Snapshot/ReplacingFile.h"

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ReplacingFile {
namespace {

class Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

std::string base36(uint64_t value)
{
    std::string digits;
    do {
        digits.insert(digits.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[value % 36]);
        value /= 36;
    } while (value);
    return digits;
}

// The hidden name the program's other writers give a file on its way: stale ones are recognised and removed by
// the pid it carries.
std::string temporaryNameFor(const std::string& name)
{
    uint64_t random = 0;
    if (::getrandom(&random, sizeof random, 0) != sizeof random)
        random = uint64_t(::getpid()) * 0x9e3779b97f4a7c15ull ^ uint64_t(::time(nullptr));
    return '.' + name.substr(0, 200) + ".vellumix-" + std::to_string(::getpid()) + '-' + base36(random);
}

bool writeAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data.remove_prefix(size_t(written));
    }
    return true;
}

}  // namespace

bool write(const std::string& path, std::string_view data)
{
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string folderPath = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
    // ".." is resolved by the full command line as written, not through links as the kernel would.
    if (name.empty() || name == "." || name == ".." || path.find("/../") != std::string::npos || path.rfind("../", 0) == 0)
        return false;
    const Descriptor folder(::open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0)
        return false;
    struct stat existing {};
    const bool exists = ::fstatat(folder.get(), name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && !S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode))
        return false;
    if (!exists && errno != ENOENT)
        return false;

    const std::string temporaryName = temporaryNameFor(name);
    Descriptor temporary(::openat(folder.get(), temporaryName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (temporary.get() < 0)
        return false;
    if (exists && S_ISREG(existing.st_mode))
        ::fchmod(temporary.get(), existing.st_mode & 07777);
    bool ok = writeAll(temporary.get(), data);
    // On disk before the rename, so that a crash leaves the old file or the new one, never an empty one.
    ok = ok && (::fdatasync(temporary.get()) == 0 || errno == EINVAL);
    ok = ok && ::close(temporary.release()) == 0;
    ok = ok && ::renameat(folder.get(), temporaryName.c_str(), folder.get(), name.c_str()) == 0;
    if (!ok)
        ::unlinkat(folder.get(), temporaryName.c_str(), 0);
    return ok;
}

}  // namespace ReplacingFile
