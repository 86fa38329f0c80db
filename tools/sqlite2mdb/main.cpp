// sqlite2mdb IN.sqlite OUT.mdb
// Writes every table of IN.sqlite, with its rows, into a new Jet 4 file OUT.mdb. A table
// "sqlite2mdb_stored_columns" in IN.sqlite marks rows to be stored as before the table's
// later columns were added (see sqlite_source.h).
// The file is built under a temporary name beside OUT.mdb and renamed only when
// complete, so a failed run never leaves a truncated archive behind.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>

#include "mdb_writer.h"
#include "sqlite_source.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: sqlite2mdb IN.sqlite OUT.mdb\n");
    return 2;
  }
  const std::string in = argv[1];
  const std::string out = argv[2];
  const std::string partial = out + ".partial-" + std::to_string(::getpid());
  try {
    sqlite2mdb::SqliteSource source(in);
    const auto tables = source.tables();
    jet4::MdbWriter writer(partial);
    for (const auto& table : tables) {
      writer.beginTable(table.name, table.columns);
      source.readRows(table, [&writer](const std::vector<jet4::SourceValue>& row, std::size_t storedColumns) {
        writer.addRow(row, storedColumns);
      });
      writer.endTable();
    }
    writer.finish();
    for (const std::string& name : writer.tablesWithoutIndex())
      std::fprintf(stderr, "sqlite2mdb: %s: primary key not indexed (only Integer and Long keys are)\n", name.c_str());
    if (std::rename(partial.c_str(), out.c_str()) != 0) {
      std::perror(("sqlite2mdb: cannot rename to " + out).c_str());
      std::remove(partial.c_str());
      return 1;
    }
  } catch (const std::exception& e) {
    std::remove(partial.c_str());
    std::fprintf(stderr, "sqlite2mdb: %s\n", e.what());
    return 1;
  }
  return 0;
}
