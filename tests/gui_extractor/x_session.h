// A private X display (Xvfb on a free display number) and the programs a window test
// starts on it. Every process started here is ended by its own pid.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace gui {

class XSession {
 public:
  XSession();   // starts Xvfb; throws when it cannot
  ~XSession();  // ends it
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  const std::string& display() const { return display_; }

  // Runs a command line (through sh) on this display; returns its standard output.
  // Fails the command after timeoutSeconds, so a missing window cannot hang the test.
  std::string run(const std::string& command, int timeoutSeconds = 30) const;

  // The id of the first visible window whose title matches, waiting for it to appear;
  // "" when none appears.
  std::string waitForWindow(const std::string& title, int timeoutSeconds = 30) const;

 private:
  pid_t xvfb_ = -1;
  std::string display_;
};

// A program started on the display with extra environment variables.
class Program {
 public:
  Program(const XSession& session, const std::string& path, const std::vector<std::string>& arguments,
          const std::map<std::string, std::string>& environment);
  ~Program();  // ends the program if it still runs

  // Waits for the program to end; false when it still runs after timeoutSeconds.
  bool waitForExit(int timeoutSeconds);
  bool running();

 private:
  pid_t pid_ = -1;
  bool ended_ = false;
};

}  // namespace gui
