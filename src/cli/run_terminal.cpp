/*
 * Shows a command's progress and messages on stderr. A phase names the bar, and progressValue or a
 * parsed status text redraws the bar in place with a carriage return. say, a new phase or
 * destruction closes the bar's line before anything else is printed. The bar is drawn only when
 * isatty says stderr is a terminal.
 */
#include "cli/run_terminal.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace cli {

RunTerminal::RunTerminal(bool departmentFromLocation) : departmentFromLocation_(departmentFromLocation) {
#ifndef _WIN32
  terminal_ = isatty(STDERR_FILENO) != 0;
#endif
}

RunTerminal::~RunTerminal() { endBar(); }

void RunTerminal::phase(const std::string& name) {
  endBar();
  phase_ = name;
  // A new phase forgets the old range, so progressValue draws nothing until progressRange is
  // called again.
  range_ = 0;
}

void RunTerminal::progressValue(long value) { draw(value, range_); }

// The extractor reports "Avanzamento: written/total" every 100 records.
void RunTerminal::statusText(const std::string& text) {
  const std::size_t colon = text.find(':');
  const std::size_t slash = text.find('/');
  if (colon == std::string::npos || slash == std::string::npos || slash < colon) return;
  // atol stops at the first non-digit: "Avanzamento: 300/1200" gives 300 and 1200.
  draw(std::atol(text.c_str() + colon + 1), std::atol(text.c_str() + slash + 1));
}

void RunTerminal::draw(long value, long range) {
  if (!terminal_ || range <= 0) return;
  // Joins can drop orphan rows, so a phase may end below its total, never above.
  if (value > range) value = range;
  const int width = 40;
  // For example, 300 of 1200 gives 40 * 300 / 1200 = 10 "#" and 30 spaces.
  const int filled = static_cast<int>(width * value / range);
  std::fprintf(stderr, "\r%-13s [%s%s] %ld/%ld", phase_.c_str(), std::string(filled, '#').c_str(),
               std::string(width - filled, ' ').c_str(), value, range);
  std::fflush(stderr);
  drawn_ = true;
}

void RunTerminal::say(const std::string& message) {
  endBar();
  std::string text = message;
  // Each CR LF loses its CR, leaving LF only.
  for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
  std::cerr << text << '\n';
}

void RunTerminal::endBar() {
  if (drawn_) std::fputc('\n', stderr);
  drawn_ = false;
}

}  // namespace cli
