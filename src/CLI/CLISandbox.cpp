#include "CLI/CLISandbox.h"

#include "CLI/CLIError.h"

#include <QDir>
#include <QFile>

#include <deque>
#include <string>
#include <vector>

#include <cerrno>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace CLISandbox {
namespace {

// As many links as the kernel follows in one lookup before it gives up with ELOOP.
constexpr int maximumLinkHops = 40;

std::vector<std::string> componentsOf(const std::string& path)
{
    std::vector<std::string> components;
    std::string::size_type start = 0;
    while (start <= path.size()) {
        const std::string::size_type end = path.find('/', start);
        const std::string piece = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!piece.empty())
            components.push_back(piece);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return components;
}

std::string joined(const std::vector<std::string>& components)
{
    std::string path;
    for (const std::string& component : components)
        path += '/' + component;
    return path.empty() ? std::string("/") : path;
}

// Absolute against the current directory, "." dropped and ".." folded without touching the file system.
std::vector<std::string> standardizedComponents(const std::string& path)
{
    std::string absolute = path;
    if (absolute.empty() || absolute.front() != '/')
        absolute = QFile::encodeName(QDir::currentPath()).toStdString() + '/' + absolute;
    std::vector<std::string> folded;
    for (const std::string& component : componentsOf(absolute)) {
        if (component == ".")
            continue;
        if (component == "..") {
            if (!folded.empty())
                folded.pop_back();
            continue;
        }
        folded.push_back(component);
    }
    return folded;
}

QString fromBytes(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

}  // namespace

std::optional<QString> root()
{
    const QByteArray value = qgetenv("VELLUMIX_SANDBOX_ROOT");
    if (value.isEmpty())
        return std::nullopt;
    return QFile::decodeName(value);
}

std::optional<QString> resolvedPath(const QString& path)
{
    std::deque<std::string> pending;
    for (const std::string& component : standardizedComponents(QFile::encodeName(path).toStdString()))
        pending.push_back(component);

    // Walk from "/" one component at a time with lstat, so that a link is followed wherever it stands: in the
    // middle, at the end, and also when its target does not exist yet (a write through it would land there).
    std::vector<std::string> resolved;
    bool missing = false;
    int hops = 0;
    while (!pending.empty()) {
        const std::string component = pending.front();
        pending.pop_front();
        if (component == ".")
            continue;
        if (component == "..") {
            if (!resolved.empty())
                resolved.pop_back();
            continue;
        }
        resolved.push_back(component);
        if (missing)
            continue;
        const std::string candidate = joined(resolved);
        struct stat status {};
        if (::lstat(candidate.c_str(), &status) != 0) {
            // Nothing below a missing component exists either; the rest stays as written.
            missing = errno == ENOENT || errno == ENOTDIR;
            continue;
        }
        if (!S_ISLNK(status.st_mode))
            continue;
        if (++hops > maximumLinkHops)
            return std::nullopt;
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(candidate.c_str(), target.data(), target.size());
        if (length < 0)
            continue;
        target.resize(static_cast<size_t>(length));
        resolved.pop_back();
        if (!target.empty() && target.front() == '/')
            resolved.clear();
        const std::vector<std::string> targetComponents = componentsOf(target);
        pending.insert(pending.begin(), targetComponents.begin(), targetComponents.end());
    }
    return fromBytes(joined(resolved));
}

bool isPath(const QString& candidate, const QString& root)
{
    const std::vector<std::string> rootComponents = componentsOf(QFile::encodeName(root).toStdString());
    const std::vector<std::string> candidateComponents = componentsOf(QFile::encodeName(candidate).toStdString());
    if (candidateComponents.size() < rootComponents.size())
        return false;
    for (size_t i = 0; i < rootComponents.size(); ++i) {
        if (candidateComponents[i] != rootComponents[i])
            return false;
    }
    return true;
}

QString validated(const QString& flag, const QString& value)
{
    const std::optional<QString> rootText = root();
    if (!rootText)
        return value;
    const QString resolvedRoot = resolvedPath(*rootText).value_or(fromBytes(joined(
        standardizedComponents(QFile::encodeName(*rootText).toStdString()))));
    const std::optional<QString> resolvedValue = resolvedPath(value);
    if (resolvedValue && resolvedRoot.size() > 0 && isPath(*resolvedValue, resolvedRoot))
        return *resolvedValue;
    // A loop of links cannot be resolved; it is refused, named by its folded path.
    const QString shown = resolvedValue.value_or(
        fromBytes(joined(standardizedComponents(QFile::encodeName(value).toStdString()))));
    throw CLIError::sandboxViolation(flag, shown, resolvedRoot);
}

}  // namespace CLISandbox
