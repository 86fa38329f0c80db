// The terminal as the user interface of every migra_dunvex command. Boxes become lines
// on stderr; the extractor's "Avanzamento" text and the importer's gauge become one
// progress bar on stderr, drawn only when stderr is a terminal, so that logs and pipes
// get the messages alone. The department question is answered by the command line.
#pragma once

#include <string>

#include "platform/ui_port.h"

namespace cli {

class TerminalUi : public platform::UiPort {
 public:
  // departmentFromLocation: the answer to every yes/no question.
  explicit TerminalUi(bool departmentFromLocation = false);
  ~TerminalUi() override;

  // Names the phase shown before the bar ("Estrazione", "Importazione"); without one
  // the bar stands alone.
  void phase(const std::string& name);

  void errorBox(const std::string& message) override { say(message); }
  void infoBox(const std::string& message) override { say(message); }
  bool askYesNo(const std::string&) override { return departmentFromLocation_; }
  void progressRange(long range) override { range_ = range; }
  void progressValue(long value) override;
  void statusText(const std::string& text) override;
  void busy(bool) override {}
  void precheckReport(const std::string& report) override { say(report); }

  // A message on a line of its own (after the bar, if one is drawn); CR LF becomes LF.
  void say(const std::string& message);
  // Ends the bar's line, so that what follows starts on a fresh one.
  void endBar();

  // Every message said so far, each ending in "\n": the run's own words for its record.
  const std::string& transcript() const { return transcript_; }

 private:
  void draw(long value, long range);

  bool departmentFromLocation_;
  bool terminal_ = false;
  bool drawn_ = false;
  long range_ = 0;
  std::string phase_;
  std::string transcript_;
};

}  // namespace cli
