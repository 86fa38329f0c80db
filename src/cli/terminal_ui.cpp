/*
 * Serves as the UiPort of a command on the terminal. Progress from progressRange and
 * progressValue, or from the extractor's status text, becomes one 40-column bar that is rewritten
 * in place on stderr, and only when stderr is a terminal. Every message first closes the bar's
 * line, then is printed and appended to the transcript.
 */
#include "cli/terminal_ui.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "platform/terminal.h"

namespace cli {

TerminalUi::TerminalUi(bool departmentFromLocation)
    : departmentFromLocation_(departmentFromLocation), terminal_(platform::stderrIsTerminal()) {}

TerminalUi::~TerminalUi() { endBar(); }

void TerminalUi::phase(const std::string& name) {
  endBar();
  phase_ = name;
  // Clearing the range makes progressValue draw nothing until a new range comes.
  range_ = 0;
}

void TerminalUi::progressValue(long value) { draw(value, range_); }

// The extractor reports "Avanzamento: written/total" every 100 records.
void TerminalUi::statusText(const std::string& text) {
  const std::size_t colon = text.find(':');
  const std::size_t slash = text.find('/');
  // A text without a colon followed later by a slash is ignored, so other status texts leave the
  // bar alone.
  if (colon == std::string::npos || slash == std::string::npos || slash < colon) return;
  draw(std::atol(text.c_str() + colon + 1), std::atol(text.c_str() + slash + 1));
}

void TerminalUi::draw(long value, long range) {
  if (!terminal_ || range <= 0) return;
  // Joins can drop orphan rows, so a phase may end below its total, never above.
  if (value > range) value = range;
  const int width = 40;
  // 300 of 1200 fills 40 * 300 / 1200 = 10 columns; value was capped above, so filled never
  // exceeds 40.
  const int filled = static_cast<int>(width * value / range);
  std::fputc('\r', stderr);
  // An empty phase prints no label and no padding.
  if (!phase_.empty()) std::fprintf(stderr, "%-13s ", phase_.c_str());
  std::fprintf(stderr, "[%s%s] %ld/%ld", std::string(filled, '#').c_str(), std::string(width - filled, ' ').c_str(),
               value, range);
  std::fflush(stderr);
  drawn_ = true;
}

void TerminalUi::say(const std::string& message) {
  endBar();
  std::string text = message;
  for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
  std::cerr << text << '\n';
  // The transcript grows whether or not stderr is a terminal, and holds the text with LF line
  // ends.
  transcript_ += text + '\n';
}

void TerminalUi::endBar() {
  if (drawn_) std::fputc('\n', stderr);
  drawn_ = false;
}

}  // namespace cli
