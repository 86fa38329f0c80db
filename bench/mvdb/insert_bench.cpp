// Document-row inserts through a forward-only read-write recordset in one explicit
// transaction, against the engine's own limit: an EXECUTE BLOCK that inserts the same rows
// server-side, measured in the same run on the same database.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fbclient/database.h"
#include "mvdb/mvdb.h"

namespace {

// Appended after "CREATE TABLE name", so both tables get the same columns and the two ways fill
// identical shapes.
const char kTable[] =
    "(ID INTEGER NOT NULL PRIMARY KEY, ID_DOCUMENTO INTEGER, CODICE VARCHAR(20), "
    "DESCRIZIONE VARCHAR(80), QUANTITA DOUBLE PRECISION, PREZZO DOUBLE PRECISION, "
    "SCONTO DOUBLE PRECISION, IMPORTO DOUBLE PRECISION)";

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Timed from BeginTransaction to Commit, opening and closing the recordset included; each row is
// AddNew, eight assignments and Update, with a single commit. For i = 13: ID 14, ID_DOCUMENTO 2,
// QUANTITA 6.5, SCONTO 0.1, IMPORTO 6.5 * 12.25 * 0.9 = 71.6625.
double ThroughRecordset(MVDB::DatabaseBase& db, int rows) {
  const auto start = std::chrono::steady_clock::now();
  db.BeginTransaction();
  auto rs = db.CreateRecordset(MVDB::FO_RW);
  rs->Open("SELECT * FROM RIGHE_RS", "RIGHE_RS", "ID");
  for (int i = 0; i < rows; ++i) {
    const double qty = i % 7 + 0.5;
    const double price = 12.25;
    const double discount = 0.1 * (i % 3);
    rs->AddNew();
    rs->Field("ID") = int32_t{i + 1};
    rs->Field("ID_DOCUMENTO") = int32_t{i / 10 + 1};
    rs->Field("CODICE") = "ART" + std::to_string(i);
    rs->Field("DESCRIZIONE") = "Descrizione dell'articolo " + std::to_string(i);
    rs->Field("QUANTITA") = qty;
    rs->Field("PREZZO") = price;
    rs->Field("SCONTO") = discount;
    rs->Field("IMPORTO") = qty * price * (1 - discount);
    rs->Update();
  }
  rs->Close();
  db.Commit();
  return Seconds(start);
}

double ServerSide(MVDB::DatabaseBase& db, int rows) {
  const auto start = std::chrono::steady_clock::now();
  db.BeginTransaction();
  db.Execute(
      "EXECUTE BLOCK AS\n"
      "DECLARE I INTEGER = 0;\n"
      "DECLARE Q DOUBLE PRECISION;\n"
      "DECLARE S DOUBLE PRECISION;\n"
      "BEGIN\n"
      "  WHILE (I < " + std::to_string(rows) + ") DO BEGIN\n"
      "    Q = MOD(I, 7) + 0.5;\n"
      "    S = 0.1 * MOD(I, 3);\n"
      "    INSERT INTO RIGHE_EB VALUES (:I + 1, :I / 10 + 1, 'ART' || :I,\n"
      "      'Descrizione dell''articolo ' || :I, :Q, 12.25, :S, :Q * 12.25 * (1 - :S));\n"
      "    I = I + 1;\n"
      "  END\n"
      "END");
  db.Commit();
  return Seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
  const int rows = argc > 1 ? std::atoi(argv[1]) : 200000;
  std::string pattern = (std::filesystem::temp_directory_path() / "mvdb-bench-XXXXXX").string();
  // mkdtemp writes into its argument, so the pattern is copied into a writable buffer ending in
  // NUL.
  std::vector<char> dir(pattern.begin(), pattern.end());
  dir.push_back('\0');
  if (mkdtemp(dir.data()) == nullptr) return 1;
  const std::string path = std::string(dir.data()) + "/bench.fdb";
  {
    fbclient::Database create("", path, "MERVO", "", "", "", "");
    create.Create();
  }
  double recordset = 0, server = 0;
  {
    auto db = MVDB::CreateFirebirdDatabase("", path, "MERVO", "", "");
    db->Connect();
    db->Execute(std::string("CREATE TABLE RIGHE_RS ") + kTable);
    db->Execute(std::string("CREATE TABLE RIGHE_EB ") + kTable);
    // Both ways share one connection and one file, the engine's first; each commits before the
    // next begins.
    server = ServerSide(*db, rows);
    recordset = ThroughRecordset(*db, rows);
    const int a = db->ExecuteScalar("SELECT COUNT(*) FROM RIGHE_RS");
    const int b = db->ExecuteScalar("SELECT COUNT(*) FROM RIGHE_EB");
    // A count mismatch is only reported: the timings still print and the exit code stays 0.
    if (a != rows || b != rows) std::fprintf(stderr, "row counts differ: %d %d\n", a, b);
  }
  std::filesystem::remove_all(dir.data());
  std::printf("rows                      %d\n", rows);
  std::printf("Recordset_FO_RW inserts   %.3f s  (%.0f rows/s)\n", recordset, rows / recordset);
  std::printf("EXECUTE BLOCK (engine)    %.3f s  (%.0f rows/s)\n", server, rows / server);
  // Above 1, the recordset took that many times as long as the engine.
  std::printf("ratio recordset/engine    %.1f\n", recordset / server);
  return 0;
}
