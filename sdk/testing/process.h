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
  // Everything the process wrote to standard error so far.
  std::string Stderr() const;
  // Waits until standard error contains `text`; false when it does not within the timeout.
  bool WaitForStderr(std::string_view text, std::chrono::milliseconds timeout);
  // Standard output not yet consumed by ReadStdoutLine.
  std::string PendingStdout() const;

  bool Signal(int signo);
  // The exit code (128 + the signal number when a signal ended it); an error when the process
  // still runs after the timeout.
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

}  // namespace sdk::testhost
