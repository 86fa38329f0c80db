// Access to libfbclient's master interface, shared by every object of this client, and the
// conversion of an engine status into SQLException. Internal to src/fbclient.
#ifndef FBCLIENT_ENGINE_H_
#define FBCLIENT_ENGINE_H_

#include <firebird/Interface.h>

#include "fbclient/owned.h"

#include <string>
#include <vector>

namespace fbclient {
namespace engine {

Firebird::IMaster* Master();
Firebird::IUtil* Util();
Firebird::IProvider* Provider();

// A status that throws Firebird::FbException; released at scope end.
class Status {
 public:
  Status();
  Status(const Status&) = delete;
  Status& operator=(const Status&) = delete;
  Firebird::ThrowStatusWrapper* operator&() { return &wrapper_; }

 private:
  Owned<Firebird::IStatus> status_;
  Firebird::ThrowStatusWrapper wrapper_;
};

// Same, for cleanup paths that must never throw.
class QuietStatus {
 public:
  QuietStatus();
  QuietStatus(const QuietStatus&) = delete;
  QuietStatus& operator=(const QuietStatus&) = delete;
  Firebird::CheckStatusWrapper* operator&() { return &wrapper_; }
  bool Failed() { return (wrapper_.getState() & Firebird::IStatus::STATE_ERRORS) != 0; }

 private:
  Owned<Firebird::IStatus> status_;
  Firebird::CheckStatusWrapper wrapper_;
};

// Throws the SQLException that describes e.
[[noreturn]] void Raise(const Firebird::FbException& e, const std::string& origin,
                        const std::string& message);

// An xpb (DPB, TPB, SPB) built by Firebird's own builder.
class Xpb {
 public:
  explicit Xpb(unsigned kind);
  Xpb(const Xpb&) = delete;
  Xpb& operator=(const Xpb&) = delete;
  void Tag(unsigned char tag);
  void Int(unsigned char tag, int value);
  void String(unsigned char tag, const std::string& value);
  unsigned Length();
  const unsigned char* Buffer();

 private:
  Owned<Firebird::IXpbBuilder> builder_;
};

}  // namespace engine
}  // namespace fbclient

#endif  // FBCLIENT_ENGINE_H_
