// Shared pieces of the importer tests: private temporary folders, development Kaltro
// installations, a user-interface port that records what it was asked to show, a
// writer of export files, and small queries on the target databases.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mvdb/database_base.h"
#include "mvdb/recordset.h"
#include "platform/ui_port.h"
#include "database_login.h"
#include "temp_folder.h"
#include "importer/core/connection_settings.h"

namespace importer_test {

// A fresh folder (mkdtemp, so tests may run in parallel), removed with its content.
class TempDir {
 public:
  TempDir() : folder_("importer-test"), path_(folder_.path() + "/") {}
  const std::string& path() const { return path_; }  // ends with "/"
  std::string operator/(const std::string& name) const { return path_ + name; }

 private:
  test_support::TempFolder folder_;
  std::string path_;
};

// scripts/kaltro-dev-install DIR [--multi-company] [--archive-version N].
void KaltroDevInstall(const std::string& dir, bool multiCompany = false, int archiveVersion = -1);

// The connection every installation made by KaltroDevInstall accepts.
importer::ConnectionSettings LocalConnection();

class RecordingUi : public platform::UiPort {
 public:
  void errorBox(const std::string& m) override { errors.push_back(m); }
  void infoBox(const std::string& m) override { infos.push_back(m); }
  bool askYesNo(const std::string&) override { return false; }
  void progressRange(long r) override { ranges.push_back(r); }
  void progressValue(long v) override { values.push_back(v); }
  void statusText(const std::string&) override {}
  void busy(bool on) override { busyDepth += on ? 1 : -1; }
  void precheckReport(const std::string&) override {}

  std::vector<std::string> errors, infos;
  std::vector<long> ranges, values;
  int busyDepth = 0;
};

// Writes export files the way the extractor does: CRLF line ends, count lines with a
// blank on each side, the end-of-memo marker with the Windows-1252 pound byte.
class ExportFileBuilder {
 public:
  explicit ExportFileBuilder(long totalRecords = 0, bool departmentFromLocation = false);

  // A section with its records; each record is its value lines, in order.
  ExportFileBuilder& section(const std::string& name, const std::vector<std::vector<std::string>>& records);
  // Any line, as it is (a wrong header, a stray line).
  ExportFileBuilder& line(const std::string& text);
  // Every catalogue section after the last one added, each empty as the extractor writes
  // an empty legacy table, except DatiAzienda, which always holds its one record (of
  // empty values here).
  ExportFileBuilder& restOfFileEmpty();
  // The same up to (not including) the named section.
  ExportFileBuilder& emptySectionsUpTo(const std::string& name);

  std::string bytes() const { return bytes_; }
  void write(const std::string& path) const;

  static std::string endOfMemoMarker();

 private:
  void emptySection(const std::string& name);
  std::string bytes_;
  int nextSection_ = 1;  // catalogue number of the next section in file order
};

// A connected database object on a file.
std::shared_ptr<MVDB::DatabaseBase> Connect(const std::string& databaseFile);
std::int32_t Count(const std::string& databaseFile, const std::string& tableOrQuery);
// The first column of the first row as text; "<NULL>" for NULL.
std::string Text(const std::string& databaseFile, const std::string& query);
void Execute(const std::string& databaseFile, const std::string& sql);
bool TableExists(const std::string& databaseFile, const std::string& table);
bool FileExists(const std::string& path);

}  // namespace importer_test
