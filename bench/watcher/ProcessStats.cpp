#include "ProcessStats.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The whole of a /proc file, or nothing: a process or thread that ends while it is read makes the read
// fail with ESRCH (a stream would throw there).
std::string ReadWhole(const std::string& path)
{
  std::string text;
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    return text;
  }
  char buffer[4096];
  for (ssize_t count; (count = ::read(descriptor, buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<size_t>(count));
  }
  ::close(descriptor);
  return text;
}

struct StatLine {
  pid_t parent = 0;
  double cpuSeconds = 0;
};

bool ReadStat(const std::string& path, StatLine& line)
{
  const std::string text = ReadWhole(path);
  // The command name may hold spaces and parentheses: the fields start after the last ')'.
  const std::string::size_type close = text.rfind(')');
  if (close == std::string::npos) {
    return false;
  }
  std::istringstream fields(text.substr(close + 2));
  std::vector<std::string> values;
  for (std::string value; fields >> value;) {
    values.push_back(value);
  }
  if (values.size() < 15) {
    return false;
  }
  // Counted from the state field: ppid is 2nd, utime 12th, stime 13th, cutime 14th, cstime 15th.
  const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
  line.parent = static_cast<pid_t>(std::atol(values[1].c_str()));
  line.cpuSeconds = (std::atof(values[11].c_str()) + std::atof(values[12].c_str()) + std::atof(values[13].c_str()) +
                     std::atof(values[14].c_str())) /
                    tick;
  return true;
}

std::vector<std::string> Entries(const std::string& folder)
{
  std::vector<std::string> names;
  if (DIR* directory = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(directory)) {
      if (entry->d_name[0] >= '0' && entry->d_name[0] <= '9') {
        names.emplace_back(entry->d_name);
      }
    }
    closedir(directory);
  }
  return names;
}

void AddThreadsOf(pid_t pid, ProcessCost& cost)
{
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task/";
  for (const std::string& task : Entries(tasks)) {
    std::istringstream schedule(ReadWhole(tasks + task + "/schedstat"));
    double nanoseconds = 0;
    if (schedule >> nanoseconds) {
      cost.runSeconds += nanoseconds / 1e9;
    }
    std::istringstream status(ReadWhole(tasks + task + "/status"));
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
        cost.contextSwitches += std::atol(line.substr(line.find(':') + 1).c_str());
      }
    }
  }
}

}  // namespace

ProcessCost CostOfTree(pid_t root)
{
  std::map<pid_t, StatLine> processes;
  for (const std::string& name : Entries("/proc/")) {
    StatLine line;
    if (ReadStat("/proc/" + name + "/stat", line)) {
      processes[static_cast<pid_t>(std::atol(name.c_str()))] = line;
    }
  }
  ProcessCost cost;
  for (const auto& [pid, line] : processes) {
    // A process belongs to the tree when one of its ancestors is the root.
    pid_t ancestor = pid;
    while (ancestor != root && processes.count(ancestor) != 0 && ancestor > 1) {
      ancestor = processes[ancestor].parent;
    }
    if (ancestor == root) {
      cost.cpuSeconds += line.cpuSeconds;
      AddThreadsOf(pid, cost);
    }
  }
  return cost;
}

long ResidentKilobytes(pid_t pid)
{
  std::istringstream status(ReadWhole("/proc/" + std::to_string(pid) + "/status"));
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) {
      return std::atol(line.substr(6).c_str());
    }
  }
  return 0;
}
