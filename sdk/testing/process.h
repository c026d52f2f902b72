// A child process with its standard output and error captured, for tests that start plugins.
#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/errors/errors.h"

namespace sdk::testhost {

// How long a test waits for output it needs from a child before it judges what has come: far
// above what a loaded machine takes, and spent in full only by a test that fails.
inline constexpr std::chrono::milliseconds kOutputDeadline{5000};

class Process {
 public:
  struct Options {
    std::string binary;
    std::vector<std::string> args;
    // Changes to the inherited environment: a value sets the variable, nullopt removes it.
    std::map<std::string, std::optional<std::string>> env;
  };

  static base::Result<std::unique_ptr<Process>> Start(const Options& options);
  // Kills the process if it still runs and reaps it.
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  int pid() const { return pid_; }

  // The next line of standard output without its line break; an error when none comes within
  // the timeout or the output ends first.
  base::Result<std::string> ReadStdoutLine(std::chrono::milliseconds timeout);
  // What the process wrote to standard error so far: all of it once Wait has seen it exit. A
  // line written while serving a call can come after the call's answer; a test that looks
  // for one reads StderrWith.
  std::string Stderr() const;
  // Waits until standard error contains `text` or has ended (the process exited), at most
  // `deadline`; false when it does not contain the text.
  bool WaitForStderr(std::string_view text, std::chrono::milliseconds deadline = kOutputDeadline);
  // Standard error once WaitForStderr(text, deadline) returned.
  std::string StderrWith(std::string_view text,
                         std::chrono::milliseconds deadline = kOutputDeadline);
  // Standard output not yet consumed by ReadStdoutLine.
  std::string PendingStdout() const;

  bool Signal(int signo);
  // The exit code (128 + the signal number when a signal ended it), once the output it wrote
  // has been read to its end (at most kOutputDeadline more); an error when the process still
  // runs after the timeout.
  base::Result<int> Wait(std::chrono::milliseconds timeout);
  bool Exited();

 private:
  Process() = default;
  void ReadLoop(int fd, std::string* sink, bool* closed);

  int pid_ = -1;
  std::optional<int> exit_code_;
  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::string stdout_;
  std::string stderr_;
  bool stdout_closed_ = false;
  bool stderr_closed_ = false;
  std::thread stdout_reader_;
  std::thread stderr_reader_;
};

// The fields of a process's /proc/<pid>/stat line, numbered as proc(5) numbers them (from 3,
// after the command, which may hold blanks; 0-2 are left 0); `pid` 0 is this process. Few when
// the process is gone.
std::vector<double> StatFields(int pid);
// Minor page faults of a process so far (all its threads): each first touch of memory it was
// given, or of a file page it maps.
double MinorFaults(int pid);

}  // namespace sdk::testhost
