// The importer window's side of platform::UiPort: message boxes with the program title,
// the progress gauge repainted at once (no event processing during a run), the busy
// cursor.
#pragma once

#include "platform/busy_cursor.h"
#include "platform/ui_port.h"

class wxGauge;

namespace importer {

class WxUiPort : public platform::UiPort {
 public:
  void attachGauge(wxGauge* gauge) { gauge_ = gauge; }

  void errorBox(const std::string& message) override;
  void infoBox(const std::string& message) override;
  bool askYesNo(const std::string& message) override;
  void progressRange(long range) override;
  void progressValue(long value) override;
  void statusText(const std::string&) override {}
  void busy(bool on) override;
  void precheckReport(const std::string&) override {}

 private:
  wxGauge* gauge_ = nullptr;
  platform::BusyCursor busyCursor_;
};

}  // namespace importer
