/*
 * Builds and runs a throwaway Firebird server for tests. The constructor lays out a private root
 * folder that links the system installation's messages, character sets, libraries and plugins, and
 * writes a configuration for a fresh loopback port and its own security database. It then creates
 * that database and the user through isql-fb, forks the server, and polls the port until
 * connections succeed. The destructor kills the child outright and reaps it; pid_ at -1 marks that
 * there is no child left to stop.
 */
#include "firebird_server.h"

#include "shell.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace test_support {

namespace {

const char kFirebirdRoot[] = "/usr/lib/x86_64-linux-gnu/firebird/3.0";
const char kServer[] = "/usr/sbin/firebird";

bool Listening(int port) {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  close(s);
  return ok;
}

}  // namespace

bool FirebirdServer::Installed() {
  return std::filesystem::exists(kServer) && std::filesystem::exists(kFirebirdRoot);
}

// Binding to port 0 lets the kernel choose an unused port, which getsockname then reports; the
// socket is closed before the port is returned.
int FirebirdServer::FreeLoopbackPort() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t length = sizeof addr;
  getsockname(s, reinterpret_cast<sockaddr*>(&addr), &length);
  close(s);
  return ntohs(addr.sin_port);
}

FirebirdServer::FirebirdServer(const std::string& folder, const std::string& user, const std::string& password)
    : root_(folder) {
  namespace fs = std::filesystem;
  fs::create_directories(root_ + "/lock");
  // create_symlink throws when a link already exists, which is why the folder must not already
  // hold a server.
  for (const char* item : {"UDF", "firebird.msg", "intl", "lib", "plugins", "plugins.conf"})
    fs::create_symlink(std::string(kFirebirdRoot) + "/" + item, root_ + "/" + item);
  port_ = FreeLoopbackPort();
  const std::string security = root_ + "/security3.fdb";
  // SecurityDatabase is named here: by default every server of the machine shares the
  // system's security database, which a running server holds exclusively.
  std::ofstream(root_ + "/firebird.conf") << "RemoteServicePort = " << port_ << "\nRemoteBindAddress = 127.0.0.1\n"
                                          << "ServerMode = Super\nAuthServer = Srp\nUserManager = Srp\n"
                                          << "WireCrypt = Enabled\nSecurityDatabase = " << security << "\n";
  std::ofstream(root_ + "/databases.conf") << "security.db = " << security << "\n";
  std::string passwordLiteral;
  // Single quotes are doubled so the password stays one SQL string literal: it's becomes it''s.
  for (char c : password) passwordLiteral += c == '\'' ? std::string("''") : std::string(1, c);
  std::ofstream(root_ + "/users.sql") << "create database '" << security << "' user SYSDBA;\n"
                                      << "create user " << user << " password '" << passwordLiteral
                                      << "' using plugin Srp;\n"
                                      << "grant create database to user " << user << ";\ncommit;\n";
  // isql-fb gets the same FIREBIRD and FIREBIRD_LOCK as the server, so it reads this root's
  // configuration and lock folder.
  const std::string env = "FIREBIRD=" + shellQuoted(root_) + " FIREBIRD_LOCK=" + shellQuoted(root_ + "/lock") + " ";
  const int made = std::system((env + "isql-fb -q -i " + shellQuoted(root_ + "/users.sql") + " >" +
                                shellQuoted(root_ + "/users.log") + " 2>&1")
                                   .c_str());
  // Both the exit status and the file are checked; the message names the log that holds isql-fb's
  // output.
  if (made != 0 || !fs::exists(security))
    throw std::runtime_error("the security database of the test server could not be made (" + root_ + "/users.log)");

  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // The child sets the same variables before exec; if exec fails, _exit(127) ends it and the
    // polling loop sees the exit.
    setenv("FIREBIRD", root_.c_str(), 1);
    setenv("FIREBIRD_LOCK", (root_ + "/lock").c_str(), 1);
    execl(kServer, kServer, static_cast<char*>(nullptr));
    _exit(127);
  }
  // Readiness, not a fixed wait: the listener answers once the server can take logins.
  for (int i = 0; i < 800 && !Listening(port_); ++i) {
    int status;
    // Up to 800 polls 25 ms apart, about 20 seconds; a child that has already exited ends the wait
    // at once, and pid_ is cleared because waitpid has already reaped it.
    if (waitpid(pid_, &status, WNOHANG) != 0) {
      pid_ = -1;
      throw std::runtime_error("the test server ended at start-up");
    }
    usleep(25000);
  }
  // A server still silent after the loop is killed and reaped here, since a constructor that
  // throws never reaches the destructor.
  if (!Listening(port_)) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    throw std::runtime_error("the test server does not listen on port " + std::to_string(port_));
  }
}

FirebirdServer::~FirebirdServer() {
  if (pid_ <= 0) return;
  // Its files go with the test folder; a graceful shutdown may wait on attachments.
  kill(pid_, SIGKILL);
  int status;
  // Waiting reaps the killed child so no zombie process is left behind.
  waitpid(pid_, &status, 0);
}

// The host/port form, with the port chosen at construction.
std::string FirebirdServer::Address() const { return "127.0.0.1/" + std::to_string(port_); }

}  // namespace test_support
