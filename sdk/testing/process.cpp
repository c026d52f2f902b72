/*
 * Spawns a child with its standard output and error on two pipes and drains each on its own
 * thread. The readers append to strings under mu_ and wake cv_ after every chunk and at the end,
 * and the waiting methods sleep on cv_ until the text they want or the closed flag is there. The
 * exit status travels apart from this, by polling waitpid, and exit_code_ is not guarded by mu_,
 * so Exited, Signal, Wait and destruction belong on one thread.
 */
#include "sdk/testing/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

extern char** environ;

namespace sdk::testhost {

base::Result<std::unique_ptr<Process>> Process::Start(const Options& options) {
  std::map<std::string, std::string> env;
  for (char** e = environ; e && *e; ++e) {
    std::string_view kv(*e);
    auto eq = kv.find('=');
    // The first '=' splits the entry, so "A=b=c" gives the name "A" and the value "b=c"; an entry
    // without one is dropped.
    if (eq == std::string_view::npos) continue;
    env[std::string(kv.substr(0, eq))] = std::string(kv.substr(eq + 1));
  }
  for (const auto& [k, v] : options.env) {
    if (v) {
      env[k] = *v;
    } else {
      env.erase(k);
    }
  }
  std::vector<std::string> env_strings;
  for (const auto& [k, v] : env) env_strings.push_back(k + "=" + v);
  std::vector<char*> envp;
  // Taken only once env_strings is complete: a growing vector moves its strings, and these
  // pointers would dangle.
  for (auto& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);

  std::vector<std::string> arg_strings{options.binary};
  arg_strings.insert(arg_strings.end(), options.args.begin(), options.args.end());
  std::vector<char*> argv;
  for (auto& s : arg_strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  int out_pipe[2], err_pipe[2];
  if (::pipe2(out_pipe, O_CLOEXEC) != 0) return {nullptr, base::New("pipe failed")};
  if (::pipe2(err_pipe, O_CLOEXEC) != 0) {
    ::close(out_pipe[0]);
    ::close(out_pipe[1]);
    return {nullptr, base::New("pipe failed")};
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // dup2 clears close-on-exec on the copy, so the child keeps descriptors 1 and 2 while the
  // original pipe ends close at exec.
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], STDERR_FILENO);
  // A child of a test should not inherit the test's ignored or blocked signals.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  pid_t pid = -1;
  int rc = ::posix_spawn(&pid, options.binary.c_str(), &actions, &attr, argv.data(), envp.data());
  // The parent's write ends are closed here too, whatever rc is: while one stayed open, the
  // readers would never see end of file.
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  if (rc != 0) {
    ::close(out_pipe[0]);
    ::close(err_pipe[0]);
    // posix_spawn returns its error number, so rc is read rather than errno.
    return {nullptr, base::New("starting " + options.binary + ": " + std::strerror(rc))};
  }
  std::unique_ptr<Process> p(new Process());
  p->pid_ = pid;
  // The object stays at this heap address when the unique_ptr is moved to the caller, so the
  // threads may keep the pointer.
  Process* raw = p.get();
  p->stdout_reader_ = std::thread(
      [raw, fd = out_pipe[0]] { raw->ReadLoop(fd, &raw->stdout_, &raw->stdout_closed_); });
  p->stderr_reader_ = std::thread(
      [raw, fd = err_pipe[0]] { raw->ReadLoop(fd, &raw->stderr_, &raw->stderr_closed_); });
  return {std::move(p), nullptr};
}

void Process::ReadLoop(int fd, std::string* sink, bool* closed) {
  char buf[4096];
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    {
      // Held for the append only, never across the blocking read, so waiters can look at the
      // output while the child is silent.
      std::lock_guard lock(mu_);
      sink->append(buf, static_cast<size_t>(n));
    }
    cv_.notify_all();
  }
  ::close(fd);
  {
    // Set under the lock so that a waiter cannot miss it between testing its condition and going
    // to sleep.
    std::lock_guard lock(mu_);
    *closed = true;
  }
  cv_.notify_all();
}

Process::~Process() {
  if (!Exited()) {
    ::kill(pid_, SIGKILL);
    (void)Wait(std::chrono::seconds(10));
  }
  // The readers use mu_, cv_ and the strings, so they must end before those members are destroyed.
  if (stdout_reader_.joinable()) stdout_reader_.join();
  if (stderr_reader_.joinable()) stderr_reader_.join();
}

base::Result<std::string> Process::ReadStdoutLine(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mu_);
  bool got = cv_.wait_for(
      lock, timeout, [&] { return stdout_.find('\n') != std::string::npos || stdout_closed_; });
  // With "ab\ncd" buffered, "ab" is returned and "cd" stays; an unfinished last line also stays,
  // visible to PendingStdout.
  auto nl = stdout_.find('\n');
  if (nl == std::string::npos) {
    return {{},
            base::New(got ? "standard output ended before a full line"
                          : "no line on standard output within the time-out")};
  }
  std::string line = stdout_.substr(0, nl);
  stdout_.erase(0, nl + 1);
  return {std::move(line), nullptr};
}

std::string Process::Stderr() const {
  std::lock_guard lock(mu_);
  return stderr_;
}

bool Process::WaitForStderr(std::string_view text, std::chrono::milliseconds deadline) {
  std::unique_lock lock(mu_);
  cv_.wait_for(lock, deadline,
               [&] { return stderr_.find(text) != std::string::npos || stderr_closed_; });
  // Searched again because the wait also ends when the stream closes or time runs out.
  return stderr_.find(text) != std::string::npos;
}

std::string Process::StderrWith(std::string_view text, std::chrono::milliseconds deadline) {
  (void)WaitForStderr(text, deadline);  // the caller judges what came
  return Stderr();
}

std::string Process::PendingStdout() const {
  std::lock_guard lock(mu_);
  return stdout_;
}

bool Process::Signal(int signo) {
  // Exited comes first because a reaped pid may already belong to another process.
  return !Exited() && ::kill(pid_, signo) == 0;
}

bool Process::Exited() {
  // waitpid hands out a status only once, so the stored code answers later calls.
  if (exit_code_) return true;
  int status = 0;
  pid_t r = ::waitpid(pid_, &status, WNOHANG);
  if (r == pid_) {
    // An exit with 3 gives 3; death by SIGKILL (9) gives 137.
    exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
  }
  // Zero means still running; an error counts as exited but leaves exit_code_ empty, which Wait
  // reports as -1.
  return r < 0;  // not our child any more
}

base::Result<int> Process::Wait(std::chrono::milliseconds timeout) {
  auto until = std::chrono::steady_clock::now() + timeout;
  while (!Exited()) {
    // Tested after Exited, so even a zero timeout checks the child once.
    if (std::chrono::steady_clock::now() >= until) {
      return {0, base::New("the process " + std::to_string(pid_) + " still runs")};
    }
    ::poll(nullptr, 0, 1);
  }
  // What it wrote last may still be in the pipes: read them to their end (a child it left
  // behind may hold them open, hence the bound) so that Stderr() is its whole output.
  std::unique_lock lock(mu_);
  cv_.wait_for(lock, kOutputDeadline, [&] { return stdout_closed_ && stderr_closed_; });
  return {exit_code_.value_or(-1), nullptr};
}

std::vector<double> StatFields(int pid) {
  std::ifstream in("/proc/" + (pid ? std::to_string(pid) : std::string("self")) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<double> fields(3, 0);
  // The last ')' ends the command even if the name holds one: "7 (a) b) S 1" leaves "S 1", so
  // fields[3] is 0 (a letter converts to 0) and fields[4] is 1.
  auto end = stat.rfind(')');
  if (end == std::string::npos) return fields;
  std::istringstream rest(stat.substr(end + 1));
  std::string field;
  while (rest >> field) fields.push_back(std::atof(field.c_str()));
  return fields;
}

double MinorFaults(int pid) {
  auto f = StatFields(pid);
  return f.size() > 10 ? f[10] : 0;
}

}  // namespace sdk::testhost
