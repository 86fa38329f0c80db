#include "masterdata_fixture.h"

#include <cstdio>
#include <cstdlib>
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

using test_support::databasePassword;
using test_support::databaseUser;
using test_support::environment;

const std::vector<std::string>& masterDataSections() {
  static const std::vector<std::string> names = {
      "TabellaAspettoBeni", "BancheAppoggio", "TabellaCausaliTrasporto", "CondPag", "TabellaIVA",
      "TabellaProduttori", "TabellaVettori", "TabellaCDC", "EserciziContabili", "EserciziIva",
      "PianoConti", "ModelliTestata", "ModelliRighe", "UtilizziIVA", "CliFor", "Agenti", "LinkAgentiCliFor"};
  return names;
}

std::string testFile(const std::string& name) {
  return environment("PROJECT_SOURCE_DIR") + "/tests/sections_masterdata/" + name;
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

}  // namespace masterdata
