// A private X display for GUI tests: Xvfb on a display number it picks itself, xdotool
// and xclip run against it, and the importer started as a child process.
#pragma once

#include <string>
#include <sys/types.h>

namespace gui_test {

class XSession {
 public:
  XSession();  // starts Xvfb; throws when it cannot
  ~XSession();
  const std::string& display() const { return display_; }

  // Runs a shell command with DISPLAY set; returns its stdout without the last newline.
  std::string run(const std::string& command) const;
  // Waits until a visible window has this exact title; its id, or "" when none came.
  std::string waitForWindow(const std::string& title, int seconds = 30) const;
  bool windowExists(const std::string& title) const;
  // Focus a window and press a key there.
  void key(const std::string& window, const std::string& keys) const;
  // Click at a point inside a window (window coordinates).
  void click(const std::string& window, int x, int y) const;
  void windowSize(const std::string& window, int& width, int& height) const;
  // What the window's close box does: WM_DELETE_WINDOW to the window.
  void closeBox(const std::string& window) const;
  // Screenshot of one window into a PNG file.
  void screenshot(const std::string& window, const std::string& pngPath) const;

 private:
  pid_t xvfb_ = -1;
  std::string display_;
};

// A started program; its stderr goes to a file.
class Program {
 public:
  Program(const std::string& executable, const std::string& stderrFile, const std::string& configFile);
  ~Program();
  // Waits for the end; the exit code, or -1 when it did not end in time (then killed).
  int wait(int seconds = 60);
  bool running();
  std::string errors() const;

 private:
  pid_t pid_ = -1;
  std::string stderrFile_;
  int status_ = -1;
};

}  // namespace gui_test
