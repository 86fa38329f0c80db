// The two answers only a Firebird server gives: an unreachable server and a refused
// password. The test starts a private server on a free loopback port, with its own
// configuration, lock folder and security database holding the user MERVO.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "test_database.h"

namespace {

using mvdb_test::CreateDatabaseFile;
using mvdb_test::TempDir;
using MVDB::CDataErrorException;

const char kFirebirdRoot[] = "/usr/lib/x86_64-linux-gnu/firebird/3.0";
const char kServer[] = "/usr/sbin/firebird";
const char kPassword[] = "giusta";

int FreeLoopbackPort() {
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

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kServer) || !std::filesystem::exists(kFirebirdRoot))
      GTEST_SKIP() << "no Firebird server installed (" << kServer << ")";
    root_ = dir_.File("root");
    std::filesystem::create_directories(root_ + "/lock");
    for (const char* item : {"UDF", "firebird.msg", "intl", "lib", "plugins", "plugins.conf"})
      std::filesystem::create_symlink(std::string(kFirebirdRoot) + "/" + item,
                                      root_ + "/" + item);
    port_ = FreeLoopbackPort();
    std::ofstream(root_ + "/firebird.conf")
        << "RemoteServicePort = " << port_ << "\nRemoteBindAddress = 127.0.0.1\n"
        << "ServerMode = Super\nAuthServer = Srp\nUserManager = Srp\nWireCrypt = Enabled\n";
    std::ofstream(root_ + "/databases.conf")
        << "security.db = " << root_ << "/security3.fdb\n";
    std::ofstream(root_ + "/users.sql")
        << "create database '" << root_ << "/security3.fdb' user SYSDBA;\n"
        << "create user MERVO password '" << kPassword << "' using plugin Srp;\ncommit;\n";
    const std::string env = "FIREBIRD='" + root_ + "' FIREBIRD_LOCK='" + root_ + "/lock' ";
    // isql reports a duplicate PLG$SRP row when the attached database is the security
    // database itself, though the user is created; RightPasswordConnects checks the result.
    std::system((env + "isql-fb -q -i '" + root_ + "/users.sql' >/dev/null 2>&1").c_str());
    ASSERT_TRUE(std::filesystem::exists(root_ + "/security3.fdb"));

    database_ = dir_.File("remote.fdb");
    CreateDatabaseFile(database_);

    pid_ = fork();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      setenv("FIREBIRD", root_.c_str(), 1);
      setenv("FIREBIRD_LOCK", (root_ + "/lock").c_str(), 1);
      execl(kServer, kServer, static_cast<char*>(nullptr));
      _exit(127);
    }
    // Wait for the listener; the server needs no fixed time, only readiness.
    for (int i = 0; i < 400 && !Listening(port_); ++i) {
      int status;
      ASSERT_EQ(0, waitpid(pid_, &status, WNOHANG)) << "the server ended at start-up";
      usleep(25000);
    }
    ASSERT_TRUE(Listening(port_)) << "the server does not listen on port " << port_;
  }

  void TearDown() override {
    if (pid_ > 0) {
      // Its files go with the test folder; a graceful shutdown may wait on attachments.
      kill(pid_, SIGKILL);
      int status;
      waitpid(pid_, &status, 0);
    }
  }

  std::string Server() const { return "127.0.0.1/" + std::to_string(port_); }

  TempDir dir_;
  std::string root_;
  std::string database_;
  int port_ = 0;
  pid_t pid_ = -1;
};

TEST_F(ServerTest, RightPasswordConnects) {
  auto db = MVDB::CreateFirebirdDatabase(Server(), database_, "MERVO", kPassword, "");
  db->Connect();
  EXPECT_EQ("MERVO", db->ExecuteScalarString("SELECT TRIM(CURRENT_USER) FROM RDB$DATABASE"));
  db->Disconnect();
}

TEST_F(ServerTest, RefusedPasswordIsLoginAndIsNotShown) {
  auto db = MVDB::CreateFirebirdDatabase(Server(), database_, "MERVO", "sbagliata-XYZ", "");
  try {
    db->Connect();
    FAIL() << "nothing thrown";
  } catch (const CDataErrorException& e) {
    EXPECT_EQ(MVDB::Login, e.GetErrorKind()) << e.what();
    EXPECT_EQ(std::string::npos, std::string(e.what()).find("sbagliata-XYZ"));
    EXPECT_NE(std::string::npos, std::string(e.what()).find("\n\nORIGIN: Database::Connect"));
  }
}

TEST_F(ServerTest, UnreachableServerIsUnavailable) {
  const std::string nobody = "127.0.0.1/" + std::to_string(FreeLoopbackPort());
  auto db = MVDB::CreateFirebirdDatabase(nobody, database_, "MERVO", kPassword, "");
  try {
    db->Connect();
    FAIL() << "nothing thrown";
  } catch (const CDataErrorException& e) {
    EXPECT_EQ(MVDB::Unavailable, e.GetErrorKind()) << e.what();
    EXPECT_EQ(std::string::npos, std::string(e.what()).find(kPassword));
  }
}

}  // namespace
