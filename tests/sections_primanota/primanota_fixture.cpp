#include "primanota_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "estrai_archivi/archive/archive.h"
#include "estrai_archivi/export_context.h"
#include "estrai_archivi/section_writer_registry.h"
#include "exportfile/export_format.h"
#include "exportfile/export_reader.h"
#include "exportfile/export_writer.h"
#include "mvdb/database_firebird.h"
#include "mvdb/recordset.h"
#include "platform/ui_port.h"
#include "z-altro/importa_dunvexc/run_state.h"
#include "z-altro/importa_dunvexc/run_steps.h"
#include "z-altro/importa_dunvexc/section_context.h"
#include "z-altro/importa_dunvexc/section_registry.h"
#include "z-altro/importa_dunvexc/section_summary.h"

namespace primanota {

using test_support::environment;

const std::vector<std::string>& accountingSections() {
  static const std::vector<std::string> names = {"PrimanotaDocumenti", "PrimanotaMovimenti", "PrimanotaIva",
                                                 "GiornaleTestata",    "GiornaleRighe",      "DatiAzienda"};
  return names;
}

std::string testFile(const std::string& name) {
  return environment("PROJECT_SOURCE_DIR") + "/tests/sections_primanota/" + name;
}

std::string binaryDir() { return environment("PROJECT_BINARY_DIR"); }

std::string exportSections(const std::string& mdbPath, const std::vector<std::string>& sections) {
  platform::SilentUiPort ui;
  auto archive = legacy_archive::Archive::open(mdbPath);
  std::ostringstream out;
  exportfile::ExportWriter writer(out);
  std::ostringstream conditions;
  exportfile::ExportWriter conditionWriter(conditions);
  estrai::ExportContext conditionContext(*archive, conditionWriter, ui, 0);
  (*estrai::sectionWriters().find("CondPag"))(conditionContext);
  estrai::ExportContext context(*archive, writer, ui, 0);
  context.paymentConditionIds() = conditionContext.paymentConditionIds();
  for (const std::string& section : sections) {
    const estrai::SectionWriter* write = estrai::sectionWriters().find(section);
    if (write == nullptr) throw std::runtime_error("no writer for " + section);
    (*write)(context);
  }
  archive->close();
  return out.str();
}

std::string lines(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& text : texts) out += text + "\r\n";
  return out;
}

void importSections(const std::string& databaseFile, const std::string& sectionBytes,
                    const std::vector<std::string>& sections) {
  platform::SilentUiPort ui;
  auto reader = exportfile::ExportReader::fromBytes(sectionBytes);
  importa::RunState state;
  state.database = connect(databaseFile);
  importa::PrepareWorkTable(*state.database);
  state.database->BeginTransaction();
  state.targetArchiveVersion = importa::ReadTargetArchiveVersion(*state.database);
  try {
    for (const std::string& section : sections) {
      const importa::SectionImporter* importer = importa::SectionRegistry::all().find(section);
      if (importer == nullptr) throw std::runtime_error("no importer for " + section);
      importa::SectionSummary summary;
      importa::SectionContext context(*reader, state, ui, summary);
      (*importer)(context);
    }
  } catch (...) {
    state.database->Rollback();
    state.database->Disconnect();
    throw;
  }
  state.database->Commit();
  state.database->Disconnect();
}

namespace {

std::string display(const MVDB::Variant& v) {
  char buffer[64];
  switch (v.GetType()) {
    case MVDB::vtNull: return "<NULL>";
    case MVDB::vtString: return v.AsString();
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

// "expression AS NAME" is read back by NAME.
std::string fieldName(const std::string& column) {
  const std::size_t as = column.rfind(" AS ");
  return as == std::string::npos ? column : column.substr(as + 4);
}

}  // namespace

std::string flag(const std::string& column) { return "CAST(" + column + " AS VARCHAR(1)) AS " + column; }
std::string memoText(const std::string& column) { return "CAST(" + column + " AS VARCHAR(2000)) AS " + column; }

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
      for (std::size_t i = 0; i < columns.size(); ++i) row += (i ? "|" : "") + display(rs->Field(fieldName(columns[i])));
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
  const std::int32_t n =
      db->ExecuteScalar("SELECT CAST(GEN_ID(" + sequence + ", 0) AS INTEGER) FROM RDB$DATABASE");
  db->Disconnect();
  return n;
}

}  // namespace primanota
