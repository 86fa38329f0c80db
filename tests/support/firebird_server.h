// A private Firebird server for the tests that need a server's answers: its own root
// folder (configuration, lock folder, security database holding one user), listening on a
// free loopback port, killed by the destructor. Nothing of the machine's own Firebird
// installation is shared: neither its security database nor its lock folder, so several
// of these servers (and the embedded engine) run side by side.
#pragma once

#include <sys/types.h>

#include <string>

namespace test_support {

class FirebirdServer {
 public:
  // False when the server program is not installed; callers skip their test then.
  static bool Installed();

  // Prepares folder (created; must not hold a server already) with a security database
  // where user has password and may create databases (the service manager's restore
  // needs it), then starts the server and waits until it listens. std::runtime_error
  // when anything fails.
  FirebirdServer(const std::string& folder, const std::string& user, const std::string& password);
  ~FirebirdServer();
  FirebirdServer(const FirebirdServer&) = delete;
  FirebirdServer& operator=(const FirebirdServer&) = delete;

  // "127.0.0.1/port": the server name the client library and the "/Database" "Server"
  // setting take.
  std::string Address() const;
  int Port() const { return port_; }

  // A loopback port nobody listens on at the moment of the call.
  static int FreeLoopbackPort();

 private:
  std::string root_;
  int port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace test_support
