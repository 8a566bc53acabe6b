// vx-session-reaper <command> [arguments...]
//
// Runs a test session's command as a child subreaper (PR_SET_CHILD_SUBREAPER): every process the session starts
// and leaves behind, a daemonised one or a service the session bus activated on its own, is re-parented here
// rather than to init. When the command ends, everything left below us is ended too (SIGTERM, then SIGKILL after a
// grace period) and reaped, so that no stray process outlives the session or keeps its output pipe open.
// Exits with the command's status (128 + signal when a signal ended it).

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int graceSeconds = 5;
volatile sig_atomic_t forwardedSignal = 0;

void rememberSignal(int signal)
{
    forwardedSignal = signal;
}

void wakeUp(int) {}

// The processes whose parent is this one, zombies included.
std::vector<pid_t> children()
{
    std::vector<pid_t> found;
    const pid_t self = getpid();
    DIR* proc = opendir("/proc");
    if (!proc)
        return found;
    while (const dirent* entry = readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0')
            continue;
        const std::string path = std::string("/proc/") + entry->d_name + "/stat";
        FILE* stat = std::fopen(path.c_str(), "r");
        if (!stat)
            continue;
        char buffer[1024];
        const size_t length = std::fread(buffer, 1, sizeof buffer - 1, stat);
        std::fclose(stat);
        buffer[length] = '\0';
        // "pid (name) state ppid ...": the name may hold spaces and parentheses, so read after the last ')'.
        const char* close = std::strrchr(buffer, ')');
        char state = 0;
        long parent = 0;
        if (close && std::sscanf(close + 1, " %c %ld", &state, &parent) == 2 && parent == self)
            found.push_back(pid_t(pid));
    }
    closedir(proc);
    return found;
}

int statusOf(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return 1;
}

// Ends and reaps every process left below us. Blocks in waitpid, woken by an alarm each second to look again.
void endTheRest()
{
    const std::time_t start = std::time(nullptr);
    for (;;) {
        while (waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        const std::vector<pid_t> left = children();
        if (left.empty())
            return;
        const bool late = std::time(nullptr) - start >= graceSeconds;
        for (const pid_t pid : left)
            kill(pid, late ? SIGKILL : SIGTERM);
        alarm(1);
        waitpid(-1, nullptr, 0);
        alarm(0);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: vx-session-reaper <command> [arguments...]\n");
        return 2;
    }
    if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
        std::perror("vx-session-reaper: PR_SET_CHILD_SUBREAPER");
        return 1;
    }
    // An interrupted wait returns, so that a signal for the session reaches its command and the alarm above works.
    struct sigaction forward {};
    forward.sa_handler = rememberSignal;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &forward, nullptr);
    struct sigaction alarmAction {};
    alarmAction.sa_handler = wakeUp;
    sigaction(SIGALRM, &alarmAction, nullptr);

    const pid_t command = fork();
    if (command < 0) {
        std::perror("vx-session-reaper: fork");
        return 1;
    }
    if (command == 0) {
        struct sigaction standard {};
        standard.sa_handler = SIG_DFL;
        for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGALRM})
            sigaction(signal, &standard, nullptr);
        execvp(argv[1], argv + 1);
        std::fprintf(stderr, "vx-session-reaper: cannot run %s: %s\n", argv[1], std::strerror(errno));
        _exit(127);
    }

    int result = 1;
    for (;;) {
        int status = 0;
        const pid_t ended = waitpid(-1, &status, 0);
        if (ended == command) {
            result = statusOf(status);
            break;
        }
        if (ended < 0 && errno == EINTR && forwardedSignal != 0) {
            kill(command, forwardedSignal);
            forwardedSignal = 0;
        } else if (ended < 0 && errno == ECHILD) {
            break;
        }
    }
    endTheRest();
    return result;
}
