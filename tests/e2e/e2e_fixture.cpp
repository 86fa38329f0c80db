/*
 * Drives the whole migration on real files for end-to-end tests: a legacy archive written from
 * fixture SQL, the extractor's export of it, the importer's single-company run into a Kaltro
 * database, and read-backs of that database as text lines. Tests call exportArchive before
 * importExport, which reads the file the export wrote. rowsWhere and rowCount each open and close
 * their own connection, so they work between or after runs. rowsWhere first reads the table's
 * column order and types from the system tables, then formats every value through display.
 */
#include "e2e_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "extractor/core/extraction_run.h"
#include "exportfile/structure_error.h"
#include "mvdb/database_firebird.h"
#include "mvdb/recordset.h"
#include "platform/ui_port.h"
#include "importer/core/connection_settings.h"
#include "importer/core/import_run.h"

namespace e2e {

using test_support::connect;
using test_support::databasePassword;
using test_support::databaseUser;
using test_support::environment;

namespace {

// Only carriage return, newline and tab are escaped, so each value stays on one line; every other
// character, single quotes included, passes through unchanged.
std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else out += c;
  }
  return out + "'";
}

std::string display(const MVDB::Variant& v) {
  char buffer[64];
  switch (v.GetType()) {
    case MVDB::vtNull: return "NULL";
    case MVDB::vtString: return quoted(v.AsString());
    case MVDB::vtFloat:
    // Fifteen significant digits in the shortest form: 2.5 prints as "2.5" and 1e20 as "1e+20".
    case MVDB::vtDouble: std::snprintf(buffer, sizeof buffer, "%.15g", v.AsDouble()); return buffer;
    case MVDB::vtSmallInt:
    case MVDB::vtInteger:
    case MVDB::vtLargeInt: return std::to_string(v.AsLargeInt());
    case MVDB::vtTimestamp: {
      const MVDB::Timestamp t = v.AsTimestamp();
      std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%04d", t.Year(), t.Month(), t.Day(),
                    t.Hours(), t.Minutes(), t.Seconds(), t.SubSeconds());
      return buffer;
    }
    // BLOBs and any other type print as "<binary>", which is why columnsOf marks memos so that
    // rowsWhere casts them to text.
    default: return "<binary>";
  }
}

struct ColumnOfTable {
  std::string name;
  bool memo;
};

// The table's columns in their declared order; memos are BLOBs the layer reads as texts
// only through a cast.
std::vector<ColumnOfTable> columnsOf(MVDB::DatabaseBase& db, const std::string& table) {
  std::vector<ColumnOfTable> columns;
  auto rs = db.CreateRecordset(MVDB::FO_RO);
  rs->Open("SELECT TRIM(RF.RDB$FIELD_NAME) AS NAME, F.RDB$FIELD_TYPE AS FIELD_TYPE "
           "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
           "WHERE RF.RDB$RELATION_NAME = '" + table + "' ORDER BY RF.RDB$FIELD_POSITION",
           "", "");
  for (; !rs->IsEOF(); rs->MoveNext())
    columns.push_back({rs->Field("NAME").AsString(), rs->Field("FIELD_TYPE").AsLargeInt() == 261});
  rs->Close();
  // The table name is matched exactly as stored in the system table, so a misspelt name, or one in
  // a different case, throws here rather than yielding an empty result.
  if (columns.empty()) throw std::runtime_error("no table " + table);
  return columns;
}

}  // namespace

std::string testFile(const std::string& name) { return environment("PROJECT_SOURCE_DIR") + "/tests/e2e/" + name; }

void writeLegacyInstallation(const std::string& folder) {
  test_support::writeArchive(folder + "/Dunvex.mdb", readFile(testFile("e2e_archive.sql")));
}

void exportArchive(const std::string& folder, const std::string& exportPath) {
  extractor::ExtractionRequest request;
  request.folder = folder;
  request.outputPath = exportPath;
  // The pre-check report is the only word of a refused archive.
  struct ReportKeeper : platform::SilentUiPort {
    std::string report;
    void precheckReport(const std::string& text) override { report = text; }
  } ui;
  const extractor::ExtractionOutcome outcome = extractor::runExtraction(request, ui);
  if (outcome != extractor::ExtractionOutcome::Exported)
    throw std::runtime_error("export refused: " + extractor::outcomeMessage(outcome) + ui.report);
}

void importExport(const std::string& exportPath, const std::string& databaseFile) {
  platform::SilentUiPort ui;
  importer::ImportRun run(ui, importer::ConnectionSettings{"", databaseUser(), databasePassword()});
  try {
    run.importSingleCompany(exportPath, databaseFile);
  } catch (const exportfile::StructureError&) {
    run.rollbackOpenTransaction();
    throw;
  }
}

std::vector<std::string> rowsWhere(const std::string& databaseFile, const std::string& table,
                                    const std::string& where) {
  auto db = connect(databaseFile);
  db->BeginTransaction();
  std::vector<std::string> lines;
  {
    const std::vector<ColumnOfTable> columns = columnsOf(*db, table);
    std::string select;
    for (const ColumnOfTable& c : columns)
      select += (select.empty() ? "" : ", ") +
                (c.memo ? "CAST(" + c.name + " AS VARCHAR(8000)) AS " + c.name : c.name);
    auto rs = db->CreateRecordset(MVDB::FO_RO);
    // The where text is inserted as given, and ORDER BY 1 sorts by the first declared column.
    rs->Open("SELECT " + select + " FROM " + table + " WHERE " + where + " ORDER BY 1", "", "");
    for (int n = 1; !rs->IsEOF(); rs->MoveNext(), ++n) {
      lines.push_back("row " + std::to_string(n));
      for (const ColumnOfTable& c : columns) lines.push_back(c.name + " = " + display(rs->Field(c.name)));
    }
    rs->Close();
  }
  db->Commit();
  db->Disconnect();
  return lines;
}

std::int64_t rowCount(const std::string& databaseFile, const std::string& table) {
  auto db = connect(databaseFile);
  // Casting COUNT(*) to INTEGER gives ExecuteScalar a plain integer to return.
  const std::int64_t n = db->ExecuteScalar("SELECT CAST(COUNT(*) AS INTEGER) FROM " + table);
  db->Disconnect();
  return n;
}

}  // namespace e2e
