// Runs one command line through the shared runner, as the player and the converter do, and prints
// "started <pid>" on standard output as soon as the child is running.
//   run_and_capture <command line>
#include "shared/ToolRunner.h"

#include <QCoreApplication>
#include <QProcess>

#include <cstdio>

int main(int argc, char** argv)
{
  QCoreApplication application(argc, argv);
  if (argc != 2) {
    return 2;
  }
  RunHooks hooks;
  hooks.started = [](QProcess& process) {
    std::printf("started %lld\n", static_cast<long long>(process.processId()));
    std::fflush(stdout);
  };
  const RunResult result = RunAndCapture(QString::fromLocal8Bit(argv[1]), hooks);
  return result.started ? result.exitCode : 127;
}
