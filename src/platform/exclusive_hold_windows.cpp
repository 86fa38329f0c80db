#include "platform/exclusive_hold.h"

#include <windows.h>
#include <wx/string.h>

namespace platform {

std::unique_ptr<ExclusiveHold> ExclusiveHold::tryTake(const std::string& lockFile) {
  // No sharing at all, and the file goes away with the last handle: the system closes
  // the handle of a process that ends, so the hold and its file end with it.
  HANDLE handle = CreateFileW(wxString::FromUTF8(lockFile).wc_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED) return nullptr;
    throw HoldError(lockFile, "errore di sistema " + std::to_string(error));
  }
  return std::unique_ptr<ExclusiveHold>(new ExclusiveHold(lockFile, reinterpret_cast<std::intptr_t>(handle)));
}

ExclusiveHold::~ExclusiveHold() { CloseHandle(reinterpret_cast<HANDLE>(handle_)); }

bool FileNameFits(const std::string&, const std::string& name) {
  return wxString::FromUTF8(name).length() <= 255;
}

}  // namespace platform
