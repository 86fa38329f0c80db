// A user-interface port that forwards progress and messages to another one and answers
// the yes/no question itself: the private export of the reconciliation must give the
// department answer the migration gave, whatever the front end would ask the user.
#pragma once

#include "platform/ui_port.h"

namespace migration_check {

class AnsweringUi : public platform::UiPort {
 public:
  AnsweringUi(platform::UiPort& forward, bool answer) : forward_(forward), answer_(answer) {}
  void errorBox(const std::string& message) override { forward_.errorBox(message); }
  void infoBox(const std::string& message) override { forward_.infoBox(message); }
  bool askYesNo(const std::string&) override { return answer_; }
  void progressRange(long range) override { forward_.progressRange(range); }
  void progressValue(long value) override { forward_.progressValue(value); }
  void statusText(const std::string& text) override { forward_.statusText(text); }
  void busy(bool on) override { forward_.busy(on); }
  void precheckReport(const std::string& report) override { forward_.precheckReport(report); }

 private:
  platform::UiPort& forward_;
  bool answer_;
};

}  // namespace migration_check
