#include "masterdata_fixture.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "estrai_archivi/archive/archive.h"
#include "estrai_archivi/export_context.h"
#include "estrai_archivi/section_writer_registry.h"
#include "exportfile/export_format.h"
#include "exportfile/export_writer.h"
#include "mvdb/database_firebird.h"
#include "mvdb/recordset.h"
#include "platform/ui_port.h"
#include "z-altro/importa_dunvexc/import_run.h"
#include "z-altro/importa_dunvexc/section_registry.h"

namespace masterdata {

namespace fs = std::filesystem;

namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) throw std::runtime_error(std::string(name) + " is not set (run the tests through ctest)");
  return value;
}

// The login kaltro-dev-install gave the databases it made: the same settings, the same
// defaults.
std::string setting(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : fallback;
}
std::string databaseUser() { return setting("KALTRO_DB_USER", "MERVO"); }
std::string databasePassword() { return setting("KALTRO_DB_PASSWORD", "qzrtk"); }

}  // namespace

const std::vector<std::string>& masterDataSections() {
  static const std::vector<std::string> names = {
      "TabellaAspettoBeni", "BancheAppoggio", "TabellaCausaliTrasporto", "CondPag", "TabellaIVA",
      "TabellaProduttori", "TabellaVettori", "TabellaCDC", "EserciziContabili", "EserciziIva",
      "PianoConti", "ModelliTestata", "ModelliRighe", "UtilizziIVA", "CliFor", "Agenti", "LinkAgentiCliFor"};
  return names;
}

TempFolder::TempFolder() {
  std::string pattern = (fs::temp_directory_path() / "masterdata-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string testFile(const std::string& name) {
  return environment("PROJECT_SOURCE_DIR") + "/tests/sections_masterdata/" + name;
}

void writeArchive(const std::string& mdbPath, const std::string& extraSql) {
  const std::string sqlitePath = mdbPath + ".sqlite";
  // A throw-away file: no journal, no waiting for the disk.
  const std::string script = "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;\n" + readFile(environment("PROJECT_SOURCE_DIR") + "/schema/dunvex.sql") + "\n" + extraSql;
  sqlite3* db = nullptr;
  if (sqlite3_open(sqlitePath.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot create " + sqlitePath);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, script.c_str(), nullptr, nullptr, &error);
  const std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  if (rc != SQLITE_OK) throw std::runtime_error("fixture SQL failed: " + message);

  const std::string command = "'" + environment("PROJECT_BINARY_DIR") + "/bin/sqlite2mdb' '" + sqlitePath + "' '" +
                              mdbPath + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("sqlite2mdb failed for " + mdbPath);
  fs::remove(sqlitePath);
}

std::string exportSections(const std::string& mdbPath, const std::vector<std::string>& sections) {
  platform::SilentUiPort ui;
  auto archive = legacy_archive::Archive::open(mdbPath);
  std::ostringstream out;
  exportfile::ExportWriter writer(out);
  estrai::ExportContext context(*archive, writer, ui, 0);
  for (const std::string& section : sections) {
    const estrai::SectionWriter* write = estrai::sectionWriters().find(section);
    if (write == nullptr) throw std::runtime_error("no writer for " + section);
    (*write)(context);
  }
  archive->close();
  return out.str();
}

std::string exportFile(const std::string& sectionBytes) { return " 0 \r\nF\r\n" + sectionBytes; }

std::string endOfMemoMarker() {
  std::string marker = exportfile::kEndOfMemoMarker;
  for (std::size_t at; (at = marker.find("\xC2\xA3")) != std::string::npos;) marker.replace(at, 2, "\xA3");
  return marker;
}

std::string installKaltro(const std::string& folder, int archiveVersion) {
  const std::string command = "'" + environment("PROJECT_SOURCE_DIR") + "/scripts/kaltro-dev-install' '" + folder +
                              "' --archive-version " + std::to_string(archiveVersion) + " >/dev/null";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("kaltro-dev-install failed");
  return folder + "/Kaltro.fdb";
}

void importMasterData(const std::string& exportPath, const std::string& databaseFile) {
  importa::SectionRegistry registry;
  for (const std::string& section : masterDataSections()) {
    const importa::SectionImporter* importer = importa::SectionRegistry::all().find(section);
    if (importer == nullptr) throw std::runtime_error("no importer for " + section);
    registry.add(section, *importer);
  }
  platform::SilentUiPort ui;
  importa::ImportRun run(ui, importa::ConnectionSettings{"", databaseUser(), databasePassword()}, registry);
  try {
    run.importSingleCompany(exportPath, databaseFile);
  } catch (...) {
    run.rollbackOpenTransaction();
    throw;
  }
}

std::shared_ptr<MVDB::DatabaseBase> connect(const std::string& databaseFile) {
  auto db = MVDB::CreateFirebirdDatabase("", databaseFile, databaseUser(), databasePassword(), "");
  db->Connect();
  return db;
}

namespace {

// Texts without trailing blanks, doubles with up to 15 significant digits, dates as
// yyyy-mm-dd: the forms the tests compare with.
std::string display(const MVDB::Variant& v) {
  char buffer[64];
  switch (v.GetType()) {
    case MVDB::vtNull: return "<NULL>";
    case MVDB::vtString: {
      // Trailing blanks are left out; a test measures a length where they matter.
      std::string text = v.AsString();
      while (!text.empty() && text.back() == ' ') text.pop_back();
      return text;
    }
    case MVDB::vtFloat:
    case MVDB::vtDouble: std::snprintf(buffer, sizeof buffer, "%.15g", v.AsDouble()); return buffer;
    case MVDB::vtSmallInt:
    case MVDB::vtInteger:
    case MVDB::vtLargeInt: return std::to_string(v.AsLargeInt());
    case MVDB::vtTimestamp: {
      const MVDB::Timestamp t = v.AsTimestamp();
      std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", t.Year(), t.Month(), t.Day());
      return buffer;
    }
    default: return "<binary>";
  }
}

}  // namespace

std::vector<std::string> rows(const std::string& databaseFile, const std::string& table,
                              const std::vector<std::string>& columns, const std::string& orderBy) {
  std::string select;
  for (const std::string& column : columns) select += (select.empty() ? "" : ", ") + column;
  auto db = connect(databaseFile);
  db->BeginTransaction();
  std::vector<std::string> result;
  {
    auto rs = db->CreateRecordset(MVDB::FO_RO);
    rs->Open("SELECT " + select + " FROM " + table + (orderBy.empty() ? "" : " ORDER BY " + orderBy), "", "");
    for (; !rs->IsEOF(); rs->MoveNext()) {
      std::string row;
      for (std::size_t i = 0; i < columns.size(); ++i) {
        // An expression is read by its alias ("... AS N").
        const std::size_t alias = columns[i].rfind(" AS ");
        const std::string name = alias == std::string::npos ? columns[i] : columns[i].substr(alias + 4);
        row += (i ? "|" : "") + display(rs->Field(name));
      }
      result.push_back(row);
    }
    rs->Close();
  }
  db->Commit();
  db->Disconnect();
  return result;
}

std::int32_t sequenceValue(const std::string& databaseFile, const std::string& sequence) {
  auto db = connect(databaseFile);
  const std::int32_t n = db->ExecuteScalar("SELECT CAST(GEN_ID(" + sequence + ", 0) AS INTEGER) FROM RDB$DATABASE");
  db->Disconnect();
  return n;
}

void execute(const std::string& databaseFile, const std::string& sql) {
  auto db = connect(databaseFile);
  db->BeginTransaction();
  db->Execute(sql);
  db->Commit();
  db->Disconnect();
}

}  // namespace masterdata
