/*
 * Maps platform::UiPort calls onto wx. Boxes go to message_boxes, progress drives the gauge if one
 * is attached (otherwise it does nothing), and busy switches the held cursor.
 */
#include "importer/window/wx_ui_port.h"

#include <algorithm>
#include <climits>

#include <wx/gauge.h>
#include <wx/msgdlg.h>

#include "importer/window/message_boxes.h"
#include "importer/window/program_texts.h"

namespace importer {

void WxUiPort::errorBox(const std::string& message) { ShowErrorBox(message); }

void WxUiPort::infoBox(const std::string& message) { ShowInfoBox(message); }

bool WxUiPort::askYesNo(const std::string& message) {
  wxMessageDialog box(nullptr, wxString::FromUTF8(message), wxString::FromUTF8(kProgramTitle),
                      wxYES_NO | wxICON_QUESTION);
  return box.ShowModal() == wxID_YES;
}

void WxUiPort::progressRange(long range) {
  if (gauge_ == nullptr) return;
  // The widget wants a positive int; with a range of 0 the run never moves it anyway.
  gauge_->SetRange(static_cast<int>(std::clamp<long>(range, 1, INT_MAX)));
  gauge_->SetValue(0);
}

void WxUiPort::progressValue(long value) {
  if (gauge_ == nullptr) return;
  // A value past the range shows as a full bar, and a negative one as an empty bar.
  gauge_->SetValue(static_cast<int>(std::clamp<long>(value, 0, gauge_->GetRange())));
  gauge_->Refresh();
  // Update forces the paint that Refresh only schedules.
  gauge_->Update();
}

void WxUiPort::busy(bool on) { busyCursor_.set(on); }

}  // namespace importer
