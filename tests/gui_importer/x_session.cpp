/*
 * Runs a private Xvfb display for GUI tests, drives windows on it, and starts a program under test
 * as a child process. XSession starts Xvfb in its constructor and exports DISPLAY, so children
 * started later see that server. Every window operation except closeBox goes through run, which
 * returns a shell command's stdout; closeBox talks to the server through Xlib. Program forks and
 * execs with its own environment and sends stderr to a file. running reaps the child once and
 * caches its exit status, and wait and the destructor rely on that cached status.
 */
#include "x_session.h"

#include "xvfb.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

// The process environment, copied by the Program constructor before fork.
extern char** environ;

namespace gui_test {

XSession::XSession() {
  const test_support::XvfbDisplay xvfb = test_support::startXvfb("1280x1024x24");
  xvfb_ = xvfb.pid;
  display_ = xvfb.display;
  // Overwriting DISPLAY lets processes started later through fork or popen inherit this display.
  setenv("DISPLAY", display_.c_str(), 1);
  setenv("NO_AT_BRIDGE", "1", 1);
}

XSession::~XSession() {
  // Guards against kill(-1, ...), which would signal every process the user may signal.
  if (xvfb_ > 0) {
    kill(xvfb_, SIGTERM);
    waitpid(xvfb_, nullptr, 0);
  }
}

std::string XSession::run(const std::string& command) const {
  const std::string full = "DISPLAY=" + display_ + " " + command;
  FILE* pipe = popen(full.c_str(), "r");
  // A failed popen looks the same as empty output, so callers such as waitForWindow treat it as
  // "no window".
  if (pipe == nullptr) return "";
  std::string out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// Wraps text in single quotes for the shell and turns each embedded quote into '\''; for example,
// it's becomes 'it'\''s'.
static std::string Quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string XSession::waitForWindow(const std::string& title, int seconds) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string ids = run("xdotool search --onlyvisible --name " + Quote("^" + title + "$") + " 2>/dev/null");
    if (!ids.empty()) {
      // A window is mapped before the toolkit has given the focus to its default control;
      // keys sent in that gap are lost, so let it settle first.
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      // When several windows match, the first id is used.
      return ids.substr(0, ids.find('\n'));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return "";
}

bool XSession::windowExists(const std::string& title) const {
  return !run("xdotool search --onlyvisible --name " + Quote("^" + title + "$") + " 2>/dev/null").empty();
}

void XSession::key(const std::string& window, const std::string& keys) const {
  // --sync waits until the focus has really moved, and --clearmodifiers releases held modifier
  // keys before the keys are pressed.
  run("xdotool windowfocus --sync " + window + " 2>/dev/null; xdotool key --clearmodifiers " + keys);
}

void XSession::click(const std::string& window, int x, int y) const {
  run("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}

void XSession::windowSize(const std::string& window, int& width, int& height) const {
  std::istringstream in(run("xdotool getwindowgeometry --shell " + window));
  std::string line;
  while (std::getline(in, line)) {
    // Reads the KEY=value lines; width and height keep their old values if a line is absent.
    if (line.rfind("WIDTH=", 0) == 0) width = std::stoi(line.substr(6));
    if (line.rfind("HEIGHT=", 0) == 0) height = std::stoi(line.substr(7));
  }
}

void XSession::closeBox(const std::string& window) const {
  Display* display = XOpenDisplay(display_.c_str());
  if (display == nullptr) return;
  XEvent event = {};
  event.xclient.type = ClientMessage;
  // Window ids are decimal strings; a non-numeric id such as "" makes stoul throw.
  event.xclient.window = static_cast<Window>(std::stoul(window));
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // The event goes straight to the window, as a window manager would send it, so no window manager
  // is needed.
  XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
  XFlush(display);
  XCloseDisplay(display);
}

void XSession::screenshot(const std::string& window, const std::string& pngPath) const {
  run("import -window " + window + " " + Quote(pngPath));
}

Program::Program(const std::string& executable, const std::string& stderrFile, const std::string& configFile)
    : stderrFile_(stderrFile) {
  // Everything the child needs is built before fork: between fork and exec only
  // async-signal-safe calls are allowed (setenv may take a lock that another thread of
  // this process held at fork time, and the child would hang before its window appears).
  const std::string configVariable = "KALTRO_CONFIG_FILE=" + configFile;
  std::vector<char*> environment;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    // Drops any inherited KALTRO_CONFIG_FILE so the child sees only the one added below; 19 is the
    // length of that prefix.
    if (std::strncmp(*variable, "KALTRO_CONFIG_FILE=", 19) != 0) environment.push_back(*variable);
  }
  environment.push_back(const_cast<char*>(configVariable.c_str()));
  environment.push_back(nullptr);
  char* const arguments[] = {const_cast<char*>(executable.c_str()), nullptr};

  // If fork fails, pid_ is -1 and running() reports false.
  pid_ = fork();
  if (pid_ == 0) {
    // The stderr file is truncated on each start.
    int err = open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(err, 2);
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    execve(executable.c_str(), arguments, environment.data());
    // Only reached when execve fails; wait then reports 127.
    _exit(127);
  }
}

Program::~Program() {
  if (running()) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

bool Program::running() {
  // Once status_ is set, the child is already reaped, so waitpid is not called again.
  if (pid_ <= 0 || status_ != -1) return false;
  int status;
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    // A death by signal becomes 128 plus the signal number; for example, SIGKILL (9) gives 137.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return false;
  }
  return true;
}

int Program::wait(int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (running() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  if (running()) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    // Clearing pid_ keeps the destructor from killing or waiting again.
    pid_ = -1;
    return -1;
  }
  return status_;
}

// Rereads the whole file on each call; a missing file gives "".
std::string Program::errors() const {
  std::ifstream in(stderrFile_);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace gui_test
