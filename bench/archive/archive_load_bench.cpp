// Load time and peak memory of the legacy archive engine on a big archive: a document
// row table of N rows (default one million) under its headers and customers, written
// as Jet 4 by sqlite2mdb, then opened, loaded into SQLite, counted and walked the way
// the extractor does, and joined as the row sections join.
//
//   build-x/bin/archive_load_bench [ROWS]            builds the archive in a temporary folder
//   build-x/bin/archive_load_bench FILE.mdb TABLE    measures an existing archive's table
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "legacy_archive/archive.h"

namespace {

// Runs work once and returns its wall time in seconds from the steady clock, so a change to the
// system clock cannot skew it; whatever work throws passes through.
double seconds(const std::function<void()>& work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// On Linux ru_maxrss is the peak resident size in kilobytes, so this gives whole megabytes; it is
// the highest mark since the process began, the source build included, while sqlite2mdb runs as a
// child and is not counted.
long peakRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

// Any SQLite failure becomes an exception carrying SQLite's message, or "?" when none came; the
// text is copied before its buffer is freed.
void exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "?";
    sqlite3_free(error);
    throw std::runtime_error(message);
  }
}

// Documents of ten rows each, one customer per hundred documents; every tenth row has
// a memo, as descriptive rows do.
void buildSource(const std::string& path, long rows) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot create " + path);
  exec(db,
       "CREATE TABLE CliFor (idCliFor Long, RagioneSociale1 Text(50), PRIMARY KEY (idCliFor));"
       "CREATE TABLE TestataFatture (idDocumento Long, idCliFor Long, Numero Long, Data \"Date/Time\", "
       "  ImportoTotale Currency, PRIMARY KEY (idDocumento));"
       "CREATE TABLE RigheFatture (idRigaDocumento Long, idDocumento Long, NumeroRiga Long, codice Text(20), "
       "  Descrizione Text(100), Quantita Double, SConto Double, UM Text(5), idTabIva Long, Prezzo Currency, "
       "  Note Memo, PRIMARY KEY (idRigaDocumento));"
       "BEGIN;"
       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n LIMIT 100000) "
       "INSERT INTO CliFor SELECT i, 'Cliente ' || i FROM n;");
  // One header per ten rows, rounded up: 25 rows give 3 headers, and header i belongs to customer
  // 1 + i / 100.
  std::string headers =
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n LIMIT " + std::to_string((rows + 9) / 10) +
      ") INSERT INTO TestataFatture SELECT i, 1 + i / 100, i, date('2004-01-01', '+' || (i % 3650) || ' days'), "
      "i * 1.25 FROM n;";
  exec(db, headers.c_str());
  // Row i joins document 1 + (i - 1) / 10 with row number (i - 1) % 10: rows 1 to 10 go to
  // document 1 as numbers 0 to 9, and row 11 opens document 2.
  std::string lines =
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n LIMIT " + std::to_string(rows) +
      ") INSERT INTO RigheFatture SELECT i, 1 + (i - 1) / 10, (i - 1) % 10, 'ART' || (i % 5000), "
      "'Articolo numero ' || (i % 5000) || ' con descrizione', (i % 7) + 0.5, 0, 'PZ', 1, (i % 1000) * 0.01, "
      "CASE WHEN i % 10 = 0 THEN 'Nota della riga ' || i || char(13, 10) || 'seconda riga' END FROM n;";
  exec(db, lines.c_str());
  exec(db, "COMMIT;");
  sqlite3_close(db);
}

void measure(const std::string& mdb, const std::string& table, bool joins) {
  // Each figure is taken into a variable first: printf's arguments have no order.
  std::printf("archive %s (%.1f MB)\n", mdb.c_str(), std::filesystem::file_size(mdb) / 1048576.0);
  std::unique_ptr<legacy_archive::Archive> archive;
  double t = seconds([&] { archive = legacy_archive::Archive::open(mdb); });
  std::printf("  open:                 %7.2f s\n", t);

  std::unique_ptr<legacy_archive::Snapshot> rows;
  t = seconds([&] { rows = archive->openQuery("SELECT * FROM [" + table + "]"); });
  long rss = peakRssMb();
  std::printf("  load %-16s %7.2f s  (peak RSS %ld MB)\n", table.c_str(), t, rss);

  // As the query command does, the count is read after moving to the last record and back, which
  // also leaves the cursor on the first record for the walk below.
  t = seconds([&] {
    rows->moveLast();
    rows->moveFirst();
  });
  std::printf("  move last and first:  %7.2f s  (%ld rows)\n", t, rows->recordCount());

  long values = 0;
  t = seconds([&] {
    // The field count is read once; values ends as the number of non-Null cells over every row and
    // field.
    const std::size_t fields = rows->fieldNames().size();
    for (; !rows->eof(); rows->moveNext())
      for (std::size_t i = 0; i < fields; ++i) values += rows->fieldAt(i).isNull() ? 0 : 1;
  });
  std::printf("  walk every field:     %7.2f s  (%ld values not Null)\n", t, values);

  // Only the archive built here is sure to hold these three tables, so only that path runs the
  // join.
  if (joins) {
    long joined = 0;
    t = seconds([&] {
      auto rs = archive->openQuery(
          "SELECT RigheFatture.* FROM (RigheFatture INNER JOIN TestataFatture ON RigheFatture.idDocumento "
          "= TestataFatture.idDocumento) INNER JOIN CliFor ON TestataFatture.idCliFor = CliFor.idCliFor");
      rs->moveLast();
      rs->moveFirst();
      joined = rs->recordCount();
    });
    std::printf("  row section join:     %7.2f s  (%ld rows; headers and customers loaded on the way)\n", t, joined);
  }
  std::printf("  peak RSS:             %7ld MB\n", peakRssMb());
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc == 3) {
      measure(argv[1], argv[2], false);
      return 0;
    }
    long rows = argc == 2 ? std::atol(argv[1]) : 1000000;
    std::string dir = (std::filesystem::temp_directory_path() / "archive-bench-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in the string's own buffer, creating a fresh folder.
    if (!mkdtemp(dir.data())) throw std::runtime_error("mkdtemp failed");
    const std::string source = dir + "/big.sqlite", mdb = dir + "/Dunvex.mdb";
    // sqlite2mdb is expected beside this program's own executable, found through /proc/self/exe.
    const std::string writer = (std::filesystem::canonical("/proc/self/exe").parent_path() / "sqlite2mdb").string();
    double built = seconds([&] { buildSource(source, rows); });
    std::printf("building %ld rows: %.1f s", rows, built);
    // Each path is single-quoted for the shell that std::system starts.
    std::string command = "'" + writer + "' '" + source + "' '" + mdb + "'";
    double written = seconds([&] {
      if (std::system(command.c_str()) != 0) throw std::runtime_error("sqlite2mdb failed");
    });
    std::printf(", sqlite2mdb %.1f s\n", written);
    measure(mdb, "RigheFatture", true);
    // Reached only when nothing threw; after a failure the catch below runs instead and the folder
    // stays.
    std::filesystem::remove_all(dir);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "archive_load_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
