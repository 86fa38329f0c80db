// The two answers only a Firebird server gives: an unreachable server and a refused
// password. The test starts a private server on a free loopback port, with its own
// configuration, lock folder and security database holding the user MERVO.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "firebird_server.h"
#include "test_database.h"

namespace {

using mvdb_test::CreateDatabaseFile;
using mvdb_test::TempDir;
using MVDB::CDataErrorException;

// The password the private server gives MERVO in SetUp; the failure tests search what() for the
// password they passed, so a leak into the message would fail them.
const char kPassword[] = "giusta";

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skips rather than fails where no server can be started, so the bodies below run only against
    // a real server.
    if (!test_support::FirebirdServer::Installed()) GTEST_SKIP() << "no Firebird server installed";
    // The server's files live under a folder inside dir_; server_ is declared after dir_, so it is
    // destroyed first, before the folder and its content are removed.
    server_ = std::make_unique<test_support::FirebirdServer>(dir_.File("root"), "MERVO", kPassword);
    database_ = dir_.File("remote.fdb");
    // The file is created through the embedded engine, and each test then reaches it through the
    // server at Server() by the same path.
    CreateDatabaseFile(database_);
  }

  std::string Server() const { return server_->Address(); }

  TempDir dir_;
  std::unique_ptr<test_support::FirebirdServer> server_;
  std::string database_;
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
    // The rejected password must be absent from the message, while the origin line, after a blank
    // line, must be present.
    EXPECT_EQ(std::string::npos, std::string(e.what()).find("sbagliata-XYZ"));
    EXPECT_NE(std::string::npos, std::string(e.what()).find("\n\nORIGIN: Database::Connect"));
  }
}

TEST_F(ServerTest, UnreachableServerIsUnavailable) {
  // A loopback port reported free has no listener, so connecting there is expected to be
  // classified Unavailable, not Login.
  const std::string nobody = "127.0.0.1/" + std::to_string(test_support::FirebirdServer::FreeLoopbackPort());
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
