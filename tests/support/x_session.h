// A private X display for the window tests and the programs they start on it. Xvfb picks
// a free display number itself and tells it on a pipe, so there is no guessing and no
// clash with another display; xdotool, xclip and ImageMagick's import run against it.
// Every process started here is ended by its own pid (or process group), never by name.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace test_support {

class XSession {
 public:
  // Starts Xvfb with one screen of the given geometry and returns once it accepts
  // connections; throws when it does not start.
  explicit XSession(const std::string& screen = "1280x1024x24");
  ~XSession();  // ends Xvfb
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  const std::string& display() const { return display_; }  // ":N"

  // Runs a command line through sh on this display; its standard output without trailing
  // newlines. The command is ended after timeoutSeconds, so a missing window cannot hang
  // the test; its standard error is thrown away.
  std::string run(const std::string& command, int timeoutSeconds = 30) const;

  // Ids of the visible windows whose title is exactly this text.
  std::vector<std::string> windows(const std::string& title) const;
  bool windowExists(const std::string& title) const { return !windows(title).empty(); }
  // Waits (bounded poll) for a visible window with this exact title that is not
  // `except`; its id, or "" when none appeared in time.
  std::string waitForWindow(const std::string& title, int seconds = 30, const std::string& except = "") const;
  bool visible(const std::string& window) const;
  // Waits until the window is no longer visible; false when it still is.
  bool waitUntilGone(const std::string& window, int seconds = 30) const;

  // Focuses a window and presses keys there.
  void key(const std::string& window, const std::string& keys) const;
  // Focuses a window and types text there, character by character.
  void type(const std::string& window, const std::string& text) const;
  // Clicks at a point inside a window (window coordinates).
  void click(const std::string& window, int x, int y) const;
  void size(const std::string& window, int& width, int& height) const;
  // What a window manager's close box does: WM_DELETE_WINDOW to the window.
  void closeBox(const std::string& window) const;
  // A picture of one window into a PNG file.
  void screenshot(const std::string& window, const std::string& pngPath) const;

 private:
  pid_t xvfb_ = -1;
  std::string display_;
};

// A program started on the display, in a process group of its own (whatever it starts in
// turn ends with it), with this process's environment plus DISPLAY and the given
// variables. Its standard output is thrown away and its standard error goes to
// stderrFile; with stderrFile empty both stay this process's.
class Program {
 public:
  Program(const XSession& session, const std::string& executable, const std::vector<std::string>& arguments,
          const std::map<std::string, std::string>& environment, const std::string& stderrFile = "");
  ~Program();  // kills what is left of its group
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool running();
  // The exit code (128 + signal for a signal), or -1 when it still ran after `seconds`
  // (it is then killed).
  int wait(int seconds = 120);
  // Waits for the end without killing; false when it still runs after `seconds`.
  bool waitForExit(int seconds);
  // What it wrote on its standard error (stderrFile).
  std::string errors() const;

 private:
  pid_t pid_ = -1;
  int status_ = -1;
  std::string stderrFile_;
};

}  // namespace test_support
