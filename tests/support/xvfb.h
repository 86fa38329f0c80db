// A private X display for the window tests: Xvfb picks a free display number itself and
// tells it on a pipe, so there is no guessing and no clash with another display.
#pragma once

#include <sys/types.h>

#include <string>

namespace test_support {

struct XvfbDisplay {
  pid_t pid = -1;
  std::string display;  // ":N"
};

// Starts Xvfb with one screen of the given geometry ("1280x1024x24"), its output thrown
// away, and returns once it accepts connections. Throws when it does not start (a
// half-started Xvfb is killed first).
XvfbDisplay startXvfb(const std::string& screen);

}  // namespace test_support
