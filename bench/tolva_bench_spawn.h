// Running a job, the generator or the peer tool as a child process: its
// figures (the "name value" lines it prints), its wall time, and its peak
// resident memory as the kernel counted it.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace tolva::bench {

struct ChildRun {
  bool ok = false;        // exited with status 0
  int status = 0;         // as waitpid gives it
  double seconds = 0;     // from start to exit
  double maxrss_kib = 0;  // the kernel's peak resident size of the child
  std::string output;     // everything it printed on standard output
  std::map<std::string, double> values;  // its "name value" lines

  double Get(const std::string& name, double fallback = -1) const {
    auto it = values.find(name);
    return it == values.end() ? fallback : it->second;
  }
  // The child's own VmHWM where it reported one, else the kernel's figure.
  double PeakMiB() const { return Get("peak_kib", maxrss_kib) / 1024; }
};

// Runs argv[0] (searched on PATH when it has no slash). With `capture`
// false its standard output goes to /dev/null. Standard error is shared.
ChildRun Spawn(const std::vector<std::string>& argv, bool capture = true);

// This program's own path, for starting its jobs.
std::string SelfPath();

}  // namespace tolva::bench
