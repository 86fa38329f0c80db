/*
 * Starts a private Xvfb display and runs commands and programs on it. Each process is ended
 * through `stop`: first SIGTERM, then SIGKILL. `running` reaps a program and records that it
 * ended, so the destructor does not signal a pid that was already waited for.
 */
#include "x_session.h"

#include "xvfb.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace gui {

namespace {

void pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

// Skips pids at or below zero, since `kill` with 0 or -1 would reach a whole group or every
// process. It polls for up to 50 × 100 ms, about five seconds, before SIGKILL and a blocking wait.
void stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 50; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    pause(100);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

}  // namespace

XSession::XSession() {
  const test_support::XvfbDisplay xvfb = test_support::startXvfb("1024x768x24");
  xvfb_ = xvfb.pid;
  display_ = xvfb.display;
}

XSession::~XSession() { stop(xvfb_); }

std::string XSession::run(const std::string& command, int timeoutSeconds) const {
  // `timeout` ends the shell after timeoutSeconds. Trailing newlines and spaces are trimmed, so a
  // single window id compares as is.
  const std::string line =
      "DISPLAY=" + display_ + " timeout " + std::to_string(timeoutSeconds) + " sh -c '" + command + "' 2>/dev/null";
  FILE* pipe = popen(line.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string out;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  pclose(pipe);
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

std::string XSession::waitForWindow(const std::string& title, int timeoutSeconds) const {
  const std::string ids =
      run("xdotool search --sync --onlyvisible --name \"" + title + "\"", timeoutSeconds);
  // With several matches, one id per line, only the first is kept. Empty output stays "".
  return ids.substr(0, ids.find('\n'));
}

Program::Program(const XSession& session, const std::string& path, const std::vector<std::string>& arguments,
                 const std::map<std::string, std::string>& environment) {
  pid_ = fork();
  // Only the child runs this. If execv fails, it exits with 127.
  if (pid_ == 0) {
    setenv("DISPLAY", session.display().c_str(), 1);
    for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    _exit(127);
  }
}

Program::~Program() {
  if (!ended_) stop(pid_);
}

bool Program::running() {
  if (ended_) return false;
  if (waitpid(pid_, nullptr, WNOHANG) == pid_) ended_ = true;
  return !ended_;
}

bool Program::waitForExit(int timeoutSeconds) {
  // Checks ten times a second, so 60 seconds allows 600 checks.
  for (int i = 0; i < timeoutSeconds * 10; ++i) {
    if (!running()) return true;
    pause(100);
  }
  return false;
}

}  // namespace gui
