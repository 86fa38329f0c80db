#include "x_session.h"

#include "shell.h"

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

extern char** environ;

namespace test_support {

namespace {

void pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) out.push_back(line);
  return out;
}

// Starts Xvfb and reads the display number it took from the pipe it writes it to once
// it accepts connections. A half-started Xvfb is killed before throwing.
pid_t startXvfb(const std::string& screen, std::string& display) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  const std::string fd = std::to_string(fds[1]);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    // It tries the numbers in use first and complains about each: noise, not news.
    const int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    dup2(devnull, 2);
    // -noreset: by default the server resets when its last client leaves, and a program
    // started during that reset cannot open the display ("Unable to initialize GTK+").
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    throw std::runtime_error("Xvfb did not start");
  }
  display = ":" + number;
  return pid;
}

}  // namespace

XSession::XSession(const std::string& screen) { xvfb_ = startXvfb(screen, display_); }

XSession::~XSession() {
  if (xvfb_ <= 0) return;
  kill(xvfb_, SIGTERM);
  for (int i = 0; i < 50; ++i) {
    if (waitpid(xvfb_, nullptr, WNOHANG) == xvfb_) return;
    pause(100);
  }
  kill(xvfb_, SIGKILL);
  waitpid(xvfb_, nullptr, 0);
}

std::string XSession::run(const std::string& command, int timeoutSeconds) const {
  return commandOutput("DISPLAY=" + display_ + " timeout " + std::to_string(timeoutSeconds) + " sh -c " +
                       shellQuoted(command) + " 2>/dev/null");
}

std::vector<std::string> XSession::windows(const std::string& title) const {
  return lines(run("xdotool search --onlyvisible --name " + shellQuoted("^" + title + "$")));
}

std::string XSession::waitForWindow(const std::string& title, int seconds, const std::string& except) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  do {
    for (const std::string& id : windows(title)) {
      if (id == except) continue;
      // A window is mapped before the toolkit has given the focus to its default control;
      // keys sent in that gap are lost, so let it settle first.
      pause(500);
      return id;
    }
    pause(200);
  } while (std::chrono::steady_clock::now() < deadline);
  return {};
}

bool XSession::visible(const std::string& window) const {
  for (const std::string& id : lines(run("xdotool search --onlyvisible --name .")))
    if (id == window) return true;
  return false;
}

bool XSession::waitUntilGone(const std::string& window, int seconds) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (visible(window)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    pause(200);
  }
  return true;
}

void XSession::key(const std::string& window, const std::string& keys) const {
  run("xdotool windowfocus --sync " + window + "; xdotool key --clearmodifiers " + keys);
}

void XSession::type(const std::string& window, const std::string& text) const {
  run("xdotool windowfocus --sync " + window + "; xdotool type --clearmodifiers -- " + shellQuoted(text));
}

void XSession::click(const std::string& window, int x, int y) const {
  run("xdotool mousemove --sync --window " + window + " " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}

void XSession::size(const std::string& window, int& width, int& height) const {
  width = height = 0;
  for (const std::string& line : lines(run("xdotool getwindowgeometry --shell " + window))) {
    if (line.rfind("WIDTH=", 0) == 0) width = std::stoi(line.substr(6));
    if (line.rfind("HEIGHT=", 0) == 0) height = std::stoi(line.substr(7));
  }
}

void XSession::closeBox(const std::string& window) const {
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

void XSession::screenshot(const std::string& window, const std::string& pngPath) const {
  run("import -window " + window + " " + shellQuoted(pngPath));
}

Program::Program(const XSession& session, const std::string& executable, const std::vector<std::string>& arguments,
                 const std::map<std::string, std::string>& environment, const std::string& stderrFile)
    : stderrFile_(stderrFile) {
  // Everything the child needs is built before fork: between fork and exec only
  // async-signal-safe calls are allowed (setenv may take a lock that another thread of
  // this process held at fork time, and the child would hang before its window appears).
  std::map<std::string, std::string> added = {{"DISPLAY", session.display()}, {"NO_AT_BRIDGE", "1"}};
  for (const auto& [name, value] : environment) added[name] = value;
  std::vector<std::string> assignments;
  for (const auto& [name, value] : added) assignments.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const char* equals = std::strchr(*variable, '=');
    const std::string name = equals == nullptr ? std::string(*variable) : std::string(*variable, equals - *variable);
    if (added.count(name) == 0) envp.push_back(*variable);
  }
  for (std::string& assignment : assignments) envp.push_back(assignment.data());
  envp.push_back(nullptr);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(executable.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  pid_ = fork();
  if (pid_ == 0) {
    // A group of its own: what the program starts (the importer starts the extractor)
    // goes with it at the end.
    setpgid(0, 0);
    if (!stderrFile.empty()) {
      const int err = open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(err, 2);
      const int devnull = open("/dev/null", O_WRONLY);
      dup2(devnull, 1);
    }
    execve(executable.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  if (pid_ > 0) setpgid(pid_, pid_);  // also here: whichever of the two runs first
}

Program::~Program() {
  if (pid_ > 0) kill(-pid_, SIGKILL);  // whatever of its group is left
  if (running()) waitpid(pid_, nullptr, 0);
}

bool Program::running() {
  if (pid_ <= 0 || status_ != -1) return false;
  int status;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return false;
}

bool Program::waitForExit(int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (running()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    pause(100);
  }
  return true;
}

int Program::wait(int seconds) {
  if (waitForExit(seconds)) return status_;
  kill(-pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
  return -1;
}

std::string Program::errors() const {
  std::ifstream in(stderrFile_);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace test_support
