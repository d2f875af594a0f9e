/*
 * Forks and execs a command as leader of its own process group, under a temporary HOME with
 * XDG_RUNTIME_DIR inside it, and keeps a pidfd that becomes readable when the child ends. stop()
 * sends SIGTERM to the group, adds SIGKILL after 5 s, reaps the child and kills what is left of
 * the group; the destructor calls it, then deletes the home.
 */
#include "Launch.h"

#include "XScreen.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

Launch::Launch(const std::vector<std::string>& command)
{
  std::string pattern = (std::filesystem::temp_directory_path() / "bench-home-XXXXXX").string();
  // When the folder cannot be made, pid_ stays -1, so started() is false and stop() does nothing.
  if (mkdtemp(pattern.data()) == nullptr) {
    return;
  }
  home_ = pattern;
  std::vector<char*> arguments;
  for (const std::string& argument : command) {
    arguments.push_back(const_cast<char*>(argument.c_str()));
  }
  arguments.push_back(nullptr);
  startSeconds_ = MonotonicSeconds();
  pid_ = fork();
  if (pid_ == 0) {
    // Child and parent both call setpgid, so the group exists whichever runs first, before exec
    // and before any signal to -pid.
    setpgid(0, 0);
    // A watcher that dies leaves no program behind to disturb the next measurement.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    setenv("HOME", home_.c_str(), 1);
    const std::string runtime = home_ + "/runtime";
    mkdir(runtime.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    // The watcher's own output is its figures alone.
    const int nothing = open("/dev/null", O_RDWR);
    dup2(nothing, STDIN_FILENO);
    dup2(nothing, STDOUT_FILENO);
    dup2(nothing, STDERR_FILENO);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
      unsetenv(name);
    }
    execvp(arguments[0], arguments.data());
    _exit(127);
  }
  if (pid_ > 0) {
    setpgid(pid_, pid_);
    pidDescriptor_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
  }
}

Launch::~Launch()
{
  stop();
  if (!home_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(home_, ignored);
  }
}

void Launch::stop()
{
  if (pid_ <= 0) {
    return;
  }
  kill(-pid_, SIGTERM);
  pollfd ended{pidDescriptor_, POLLIN, 0};
  if (poll(&ended, 1, 5000) <= 0) {
    kill(-pid_, SIGKILL);
  }
  waitpid(pid_, nullptr, 0);
  // Helpers the program left behind in its group.
  kill(-pid_, SIGKILL);
  close(pidDescriptor_);
  pid_ = -1;
}
