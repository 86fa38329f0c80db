// "migra_dunvex run" against a Firebird server, as real installations keep their
// databases: a private server on a loopback port, reached through the "/Database"
// "Server" setting; in a multi-company installation the service manager of that server
// restores the company databases. Each run is compared with the embedded run of the same
// archive into a twin installation: every table and sequence must come out the same.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <string>

#include "database_dump.h"
#include "firebird_server.h"
#include "run_support.h"
#include "test_support.h"

namespace {

using cli_test::DemoArchive;
using cli_test::DumpDatabase;
using cli_test::MigraDunvex;
using cli_test::Quote;
using importer_test::TempDir;
using test_support::FirebirdServer;

class RunOverServer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!FirebirdServer::Installed()) GTEST_SKIP() << "no Firebird server installed";
    server_ = std::make_unique<FirebirdServer>(dir_ / "server-root", "MERVO", "qzrtk");
    for (const char* scratch : {"embedded-run", "server-run", "nobody-run"}) mkdir((dir_ / scratch).c_str(), 0700);
    std::ofstream(dir_ / "server-run/kaltro.ini") << "[Database]\nServer=" << server_->Address() << "\n";
    std::ofstream(dir_ / "nobody-run/kaltro.ini")
        << "[Database]\nServer=127.0.0.1/" << FirebirdServer::FreeLoopbackPort() << "\n";
  }

  // The same archive into the embedded twin and over the server; both succeed.
  void RunBoth() {
    const cli_test::ProgramRun embedded =
        MigraDunvex("run " + Quote(dir_ / "dunvex") + " " + Quote(dir_ / "embedded"), dir_ / "embedded-run/");
    ASSERT_EQ(embedded.exitCode, 0) << embedded.errors;
    const cli_test::ProgramRun served =
        MigraDunvex("run " + Quote(dir_ / "dunvex") + " " + Quote(dir_ / "served"), dir_ / "server-run/");
    ASSERT_EQ(served.exitCode, 0) << served.errors << served.out;
    EXPECT_NE(served.errors.find("L'importazione dati e' terminata con successo"), std::string::npos);
  }

  void ExpectSameDatabase(const std::string& file) {
    SCOPED_TRACE(file);
    const std::string embedded = DumpDatabase(dir_ / ("embedded/" + file), dir_.path());
    const std::string served = DumpDatabase(dir_ / ("served/" + file), dir_.path());
    EXPECT_NE(embedded.find("[CLI_FOR]"), std::string::npos) << embedded.substr(0, 2000);
    EXPECT_TRUE(embedded == served) << "the database written over the server differs from the embedded one";
  }

  TempDir dir_;
  std::unique_ptr<FirebirdServer> server_;
};

TEST_F(RunOverServer, SingleCompanyWritesWhatTheEmbeddedRunWrites) {
  DemoArchive(dir_ / "dunvex", 400, 0, 3);
  importer_test::KaltroDevInstall(dir_ / "embedded");
  importer_test::KaltroDevInstall(dir_ / "served");
  const long customers = importer_test::Count(dir_ / "served/Kaltro.fdb", "CLI_FOR");

  // The setting is what sends the run to a server: no server there, no run.
  const cli_test::ProgramRun refused =
      MigraDunvex("run " + Quote(dir_ / "dunvex") + " " + Quote(dir_ / "served"), dir_ / "nobody-run/");
  EXPECT_EQ(refused.exitCode, 3) << refused.errors;
  EXPECT_EQ(importer_test::Count(dir_ / "served/Kaltro.fdb", "CLI_FOR"), customers);

  RunBoth();
  ExpectSameDatabase("Kaltro.fdb");
}

TEST_F(RunOverServer, MultiCompanyRestoresThroughTheServersServiceManager) {
  DemoArchive(dir_ / "dunvex", 150, 3, 5);
  importer_test::KaltroDevInstall(dir_ / "embedded", true);
  importer_test::KaltroDevInstall(dir_ / "served", true);
  RunBoth();
  EXPECT_EQ(DumpDatabase(dir_ / "embedded/Aziende.fdb", dir_.path()),
            DumpDatabase(dir_ / "served/Aziende.fdb", dir_.path()));
  for (const char* code : {"001", "002", "003"}) ExpectSameDatabase(std::string("Kaltro_") + code + ".fdb");
}

}  // namespace
