// The busy cursor of a window's user-interface port. Ports are told busy(true) and
// busy(false) in pairs that may nest; the cursor shows while any pair is open. Header
// only: the windows link the toolkit's GUI library, this folder's library does not.
#pragma once

#include <wx/utils.h>

namespace platform {

class BusyCursor {
 public:
  void set(bool on) {
    if (on) {
      ++depth_;
      wxBeginBusyCursor();
    } else if (depth_ > 0) {
      --depth_;
      wxEndBusyCursor();
    }
  }

  // Ends every open pair at once (the run was interrupted between two).
  void clear() {
    while (depth_ > 0) set(false);
  }

 private:
  int depth_ = 0;
};

}  // namespace platform
