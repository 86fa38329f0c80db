// Access to libfbclient's master interface, shared by every object of this client, the
// status of each call, and the conversion of an engine status into SQLException. Internal
// to src/fbclient. (Parameter blocks: xpb.h.)
#ifndef FBCLIENT_ENGINE_H_
#define FBCLIENT_ENGINE_H_

#include <firebird/Interface.h>

#include <string>

namespace fbclient {
namespace engine {

Firebird::IMaster* Master();
Firebird::IUtil* Util();
Firebird::IProvider* Provider();

// A status that throws Firebird::FbException; its own, disposed at scope end.
class Status {
 public:
  Status();
  ~Status();
  Status(const Status&) = delete;
  Status& operator=(const Status&) = delete;
  Firebird::ThrowStatusWrapper* operator&() { return &wrapper_; }

 private:
  Firebird::ThrowStatusWrapper wrapper_;
};

// Same, for cleanup paths that must never throw (the final calls of owned.h).
class QuietStatus {
 public:
  QuietStatus();
  ~QuietStatus();
  QuietStatus(const QuietStatus&) = delete;
  QuietStatus& operator=(const QuietStatus&) = delete;
  Firebird::CheckStatusWrapper* operator&() { return &wrapper_; }
  bool Failed() { return (wrapper_.getState() & Firebird::IStatus::STATE_ERRORS) != 0; }

 private:
  Firebird::CheckStatusWrapper wrapper_;
};

// Throws the SQLException that describes e.
[[noreturn]] void Raise(const Firebird::FbException& e, const std::string& origin,
                        const std::string& message);

}  // namespace engine
}  // namespace fbclient

#endif  // FBCLIENT_ENGINE_H_
