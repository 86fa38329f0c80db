// Fixture legacy installations for the extractor's tests: real Access files written by
// sqlite2mdb from the development schema of the legacy archive plus a few rows.
#pragma once

#include <string>
#include <vector>

#include "platform/ui_port.h"
#include "test_support.h"

namespace fixture {

// A fresh folder of its own (mkdtemp), removed with everything in it at the end.
class TempFolder : public test_support::TempFolder {
 public:
  TempFolder() : test_support::TempFolder("extractor-test") {}
};

// Writes an Access archive at mdbPath: schema/dunvex.sql, then extraSql (SQLite
// statements: inserts, or DROP/CREATE to change a table), converted by sqlite2mdb.
void writeArchive(const std::string& mdbPath, const std::string& extraSql = "");

// Rows every pre-check accepts: one company row with ECF_Fax.
extern const char kCompanyRow[];

using test_support::readFile;
void writeFile(const std::string& path, const std::string& bytes);
bool exists(const std::string& path);
void makeFolder(const std::string& path);
// Names in a folder (not "." and ".."), sorted.
std::vector<std::string> listFolder(const std::string& path);

// Path of a program of this build (bin/).
std::string program(const std::string& name);

// Records what a core tells the user; answers the yes/no question with `answer`.
class RecordingUi : public platform::UiPort {
 public:
  bool answer = false;
  std::vector<std::string> questions, reports, statusTexts, boxes;
  int busyDepth = 0;

  void errorBox(const std::string& m) override { boxes.push_back(m); }
  void infoBox(const std::string& m) override { boxes.push_back(m); }
  bool askYesNo(const std::string& m) override {
    questions.push_back(m);
    return answer;
  }
  void progressRange(long) override {}
  void progressValue(long) override {}
  void statusText(const std::string& t) override { statusTexts.push_back(t); }
  void busy(bool on) override { busyDepth += on ? 1 : -1; }
  void precheckReport(const std::string& r) override { reports.push_back(r); }
};

}  // namespace fixture
