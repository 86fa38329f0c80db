// A private temporary folder for a test: made with mkdtemp (so test programs may run in
// parallel) under the system temporary folder (TMPDIR when set), removed with its
// content at the end.
#pragma once

#include <string>

namespace test_support {

class TempFolder {
 public:
  // Named prefix-XXXXXX; throws when it cannot be made.
  explicit TempFolder(const std::string& prefix = "test");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }  // without a trailing "/"

 private:
  std::string path_;
};

}  // namespace test_support
