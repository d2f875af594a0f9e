#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// One program started by the watcher in a process group of its own, with a fresh empty home folder;
// stopping it ends the whole group and removes the home folder.
class Launch {
 public:
  explicit Launch(const std::vector<std::string>& command);
  ~Launch();
  Launch(const Launch&) = delete;
  Launch& operator=(const Launch&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // Becomes readable when the program ended.
  int exitDescriptor() const { return pidDescriptor_; }
  double startSeconds() const { return startSeconds_; }
  void stop();

 private:
  pid_t pid_ = -1;
  int pidDescriptor_ = -1;
  double startSeconds_ = 0;
  std::string home_;
};
