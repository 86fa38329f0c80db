#include "xvfb.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace test_support {

XvfbDisplay startXvfb(const std::string& screen) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  XvfbDisplay xvfb;
  xvfb.pid = fork();
  if (xvfb.pid == 0) {
    close(fds[0]);
    // It tries the numbers in use first and complains about each: noise, not news.
    const int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    dup2(devnull, 2);
    const std::string fd = std::to_string(fds[1]);
    // -noreset: by default the server resets when its last client leaves, and a program
    // started during that reset cannot open the display ("Unable to initialize GTK+").
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
           "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  // Xvfb writes the number of the display it took once it accepts connections.
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) {
    if (xvfb.pid > 0) {
      kill(xvfb.pid, SIGKILL);
      waitpid(xvfb.pid, nullptr, 0);
    }
    throw std::runtime_error("Xvfb did not start");
  }
  xvfb.display = ":" + number;
  return xvfb;
}

}  // namespace test_support
