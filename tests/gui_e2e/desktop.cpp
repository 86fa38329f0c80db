/*
 * Drives a graphical program on a private Xvfb display for end-to-end tests. Desktop starts the X
 * server on construction and stops it on destruction. Its queries and actions run xdotool or
 * ImageMagick shell commands with DISPLAY set to that server, and window ids come back as decimal
 * text for the other calls. Program forks the program under test into its own process group, with
 * stderr going to a file. It reaps the child through running() and wait(), and kills the whole
 * group when it times out or is destroyed. A Program needs a Desktop only for its display name.
 */
#include "desktop.h"

#include "xvfb.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace gui_e2e {

namespace {

void pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

// Wraps text in single quotes and turns each ' into '\'' so the shell takes it literally: it's
// becomes 'it'\''s'.
std::string quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Splits on newlines and drops empty lines, so empty command output gives an empty list.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) out.push_back(line);
  return out;
}

}  // namespace

// The screen is 1280x1024 at 24-bit depth. The pid and display name are kept for the destructor
// and for every command.
Desktop::Desktop() {
  const test_support::XvfbDisplay xvfb = test_support::startXvfb("1280x1024x24");
  xvfb_ = xvfb.pid;
  display_ = xvfb.display;
}

// Sends SIGTERM and polls up to 50 times 100 ms, about five seconds. Then it sends SIGKILL and
// waits without limit so the server is always reaped. A pid of zero or less means there is nothing
// to stop.
Desktop::~Desktop() {
  if (xvfb_ <= 0) return;
  kill(xvfb_, SIGTERM);
  for (int i = 0; i < 50; ++i) {
    if (waitpid(xvfb_, nullptr, WNOHANG) == xvfb_) return;
    pause(100);
  }
  kill(xvfb_, SIGKILL);
  waitpid(xvfb_, nullptr, 0);
}

std::string Desktop::run(const std::string& command) const {
  // timeout bounds each command to 30 seconds, and stderr is thrown away. A popen failure gives
  // the same empty string as a command with no output, and trailing newlines are removed.
  const std::string line = "DISPLAY=" + display_ + " timeout 30 sh -c " + quote(command) + " 2>/dev/null";
  FILE* pipe = popen(line.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string out;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

std::vector<std::string> Desktop::windows(const std::string& title) const {
  // The title is anchored at both ends of xdotool's pattern, so the whole window name must match.
  return lines(run("xdotool search --onlyvisible --name " + quote("^" + title + "$")));
}

// Polls every 200 ms and checks at least once even when seconds is 0. except skips a known window,
// so a second window with the same title can be waited for. It returns an empty string at the
// deadline.
std::string Desktop::waitForWindow(const std::string& title, int seconds, const std::string& except) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  do {
    for (const std::string& id : windows(title))
      if (id != except) return id;
    pause(200);
  } while (std::chrono::steady_clock::now() < deadline);
  return {};
}

// Lists every visible window with a non-empty name and compares ids.
bool Desktop::visible(const std::string& window) const {
  for (const std::string& id : lines(run("xdotool search --onlyvisible --name .")))
    if (id == window) return true;
  return false;
}

// Returns false if the window is still visible at the deadline.
bool Desktop::waitUntilGone(const std::string& window, int seconds) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (visible(window)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    pause(200);
  }
  return true;
}

void Desktop::key(const std::string& window, const std::string& keys) const {
  // --sync waits until focus has actually moved, so the keys reach this window. --clearmodifiers
  // releases held modifiers first.
  run("xdotool windowfocus --sync " + window + "; xdotool key --clearmodifiers " + keys);
}

// x and y are relative to the window.
void Desktop::click(const std::string& window, int x, int y) const {
  run("xdotool mousemove --sync --window " + window + " " + std::to_string(x) + " " + std::to_string(y) +
      " click 1");
}

// Both stay 0 if the geometry cannot be read. 6 and 7 are the lengths of "WIDTH=" and "HEIGHT=".
void Desktop::size(const std::string& window, int& width, int& height) const {
  width = height = 0;
  for (const std::string& line : lines(run("xdotool getwindowgeometry --shell " + window))) {
    if (line.rfind("WIDTH=", 0) == 0) width = std::stoi(line.substr(6));
    if (line.rfind("HEIGHT=", 0) == 0) height = std::stoi(line.substr(7));
  }
}

// Sends WM_DELETE_WINDOW as a WM_PROTOCOLS client message, the request a window manager's close
// button makes, over a connection opened for this call only. std::stoul throws on an id that is
// not a number.
void Desktop::closeBox(const std::string& window) const {
  Display* display = XOpenDisplay(display_.c_str());
  if (display == nullptr) return;
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = static_cast<Window>(std::stoul(window));
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
  XFlush(display);
  XCloseDisplay(display);
}

void Desktop::screenshot(const std::string& window, const std::string& pngPath) const {
  run("import -window " + window + " " + quote(pngPath));
}

Program::Program(const Desktop& desktop, const std::string& executable,
                 const std::map<std::string, std::string>& environment, const std::string& stderrFile)
    : stderrFile_(stderrFile) {
  // In the child, the new group, the stderr file and the environment are set before exec.
  // _exit(127) ends a child whose exec failed without running the parent's cleanup.
  pid_ = fork();
  if (pid_ == 0) {
    // A group of its own: the extractor the importer starts goes with it at the end.
    setpgid(0, 0);
    const int err = open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(err, 2);
    const int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    setenv("DISPLAY", desktop.display().c_str(), 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
    execl(executable.c_str(), executable.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  if (pid_ > 0) setpgid(pid_, pid_);  // also here: whichever of the two runs first
}

Program::~Program() {
  // A negative pid signals the whole group, including processes the program started.
  if (pid_ > 0) kill(-pid_, SIGKILL);  // whatever of its group is left
  if (running()) waitpid(pid_, nullptr, 0);
}

// status_ stays -1 until the child is reaped. It then holds the exit code, or 128 plus the signal
// number, so SIGKILL gives 137.
bool Program::running() {
  if (pid_ <= 0 || status_ != -1) return false;
  int status;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return false;
}

// Returns the exit status. On timeout it kills the group, reaps the child and returns -1, and pid_
// = -1 makes the destructor skip it.
int Program::wait(int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (running() && std::chrono::steady_clock::now() < deadline) pause(100);
  if (!running()) return status_;
  kill(-pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
  return -1;
}

// Reads the whole stderr file. If the file cannot be opened, the result is empty.
std::string Program::errors() const {
  std::ifstream in(stderrFile_);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace gui_e2e
