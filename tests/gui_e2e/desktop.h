// A private X display for the end-to-end window tests and the programs started on it.
// Xvfb picks its own free display number; every process started here is ended by its
// own pid, never by name.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace gui_e2e {

class Desktop {
 public:
  Desktop();  // starts Xvfb; throws when it cannot
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  const std::string& display() const { return display_; }

  // Runs a shell command on this display; its standard output without trailing newlines.
  std::string run(const std::string& command) const;

  // Ids of the visible windows whose title is exactly this text.
  std::vector<std::string> windows(const std::string& title) const;
  // Waits (bounded poll) for a visible window with this exact title that is not
  // `except`; its id, or "" when none appeared in time.
  std::string waitForWindow(const std::string& title, int seconds = 30, const std::string& except = "") const;
  // Waits until the window is no longer visible; false when it still is.
  bool waitUntilGone(const std::string& window, int seconds = 30) const;
  bool visible(const std::string& window) const;

  void key(const std::string& window, const std::string& keys) const;
  void click(const std::string& window, int x, int y) const;
  void size(const std::string& window, int& width, int& height) const;
  // What a window manager's close box sends: WM_DELETE_WINDOW.
  void closeBox(const std::string& window) const;
  void screenshot(const std::string& window, const std::string& pngPath) const;

 private:
  pid_t xvfb_ = -1;
  std::string display_;
};

// A program started on the display with its own environment additions; its standard
// error goes to a file (the importer echoes its message boxes there).
class Program {
 public:
  Program(const Desktop& desktop, const std::string& executable, const std::map<std::string, std::string>& environment,
          const std::string& stderrFile);
  ~Program();  // kills the program if it still runs
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool running();
  // The exit code (128 + signal for a signal), or -1 when it still ran after `seconds`
  // (it is then killed).
  int wait(int seconds = 120);
  std::string errors() const;

 private:
  pid_t pid_ = -1;
  int status_ = -1;
  std::string stderrFile_;
};

}  // namespace gui_e2e
