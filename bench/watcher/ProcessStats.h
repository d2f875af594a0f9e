#pragma once

#include <sys/types.h>

// What a program and every process it started cost so far, read from /proc.
struct ProcessCost {
  double cpuSeconds = 0;     // user + system of all threads, with the children it already waited for
  long contextSwitches = 0;  // voluntary + involuntary, of the threads alive now
  double runSeconds = 0;     // time on a processor of the threads alive now, to the nanosecond
};

ProcessCost CostOfTree(pid_t root);
// Resident size in kilobytes; 0 when the process is gone.
long ResidentKilobytes(pid_t pid);
