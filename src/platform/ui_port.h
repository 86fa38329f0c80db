// The one interface through which a core (import run, export driver) talks to a person.
// The windows implement it with wxWidgets, migra_dunvex prints to the terminal, and the
// tests record the calls. Cores never show anything or end the process themselves.
#pragma once

#include <string>

namespace platform {

class UiPort {
 public:
  virtual ~UiPort() = default;

  // Modal boxes with the program's caption.
  virtual void errorBox(const std::string& message) = 0;
  virtual void infoBox(const std::string& message) = 0;
  // Yes/no question; true for yes.
  virtual bool askYesNo(const std::string& message) = 0;

  // Progress of a long run: the range first, then values within it.
  virtual void progressRange(long range) = 0;
  virtual void progressValue(long value) = 0;
  // A free status line (the extractor's "Avanzamento: written/total").
  virtual void statusText(const std::string& text) = 0;

  virtual void busy(bool on) = 0;

  // The extractor's pre-check report (shown in its error text box).
  virtual void precheckReport(const std::string& report) = 0;
};

// The busy cursor for as long as it lives: taken away however the work it covers ends,
// so that a box shown afterwards gets the normal cursor.
class BusyScope {
 public:
  explicit BusyScope(UiPort& ui) : ui_(ui) { ui_.busy(true); }
  ~BusyScope() { ui_.busy(false); }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  UiPort& ui_;
};

// A port that shows nothing and answers "no": for callers that want silence.
class SilentUiPort : public UiPort {
 public:
  void errorBox(const std::string&) override {}
  void infoBox(const std::string&) override {}
  bool askYesNo(const std::string&) override { return false; }
  void progressRange(long) override {}
  void progressValue(long) override {}
  void statusText(const std::string&) override {}
  void busy(bool) override {}
  void precheckReport(const std::string&) override {}
};

}  // namespace platform
