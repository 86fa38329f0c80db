// A fixture with every Access type, Nulls, Unicode text, memos of every storage
// form (inside the row, one long-value page, a chain of pages) and rows spanning
// many pages is written by sqlite2mdb, then read back through mdbtools' mdb-export
// and through mdb-reader; both must give the SQLite source values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>

#include "test_support.h"

namespace sqlite2mdb_test {
namespace {

// The storage type of each fixture column. It selects how a read-back value is compared.
enum class Type { kYesNo, kByte, kInteger, kLong, kCurrency, kSingle, kDouble, kDate, kText, kMemo };

struct Column {
  const char* name;
  const char* declared;
  Type type;
};

// Types holding "/" are declared quoted so SQLite takes them as one name. Column order matches the
// type codes expected in MdbToolsListTheTablesAndTheirTypes.
const Column kColumns[] = {
    {"id", "Long", Type::kLong},          {"Attivo", "\"Yes/No\"", Type::kYesNo},
    {"Piccolo", "Byte", Type::kByte},      {"Intero", "Integer", Type::kInteger},
    {"Lungo", "Long", Type::kLong},        {"Importo", "Currency", Type::kCurrency},
    {"Singolo", "Single", Type::kSingle},  {"Doppio", "Double", Type::kDouble},
    {"Data", "\"Date/Time\"", Type::kDate}, {"Nome", "Text(60)", Type::kText},
    {"Note", "Memo", Type::kMemo},
};
// kRows rows span many data pages. Larga gets kWideColumns columns plus its id.
constexpr int kRows = 3000;
constexpr int kWideColumns = 150;

// Source values: integers as int64, Currency and dates as text, reals as double.
struct Cell {
  // At most one member is set per cell. None set means Null.
  std::optional<long long> integer;
  std::optional<double> real;
  std::optional<std::string> text;
  bool null() const { return !integer && !real && !text; }
};

std::string repeat(const std::string& unit, std::size_t times) {
  std::string s;
  for (std::size_t k = 0; k < times; ++k) s += unit;
  return s;
}

// Every value depends only on k, so the tests recompute the source row instead of reading SQLite
// again. A column is Null when k is a multiple of its modulus, e.g. k=13 leaves Piccolo Null.
std::vector<Cell> makeRow(int k) {
  static const char* names[] = {"Città di Forlì", "più però perché", "漢字テスト", "emoji 😀 fuori dal BMP",
                                "O'Brien \"virgolette\", virgola", ""};
  std::vector<Cell> row(std::size(kColumns));
  row[0].integer = k;
  // Yes/No is never Null: true exactly when k is a multiple of 3.
  row[1].integer = k % 3 == 0;
  if (k % 13) row[2].integer = k % 256;
  // Stays within -32768..32767.
  if (k % 11) row[3].integer = (k * 37) % 65536 - 32768;
  // Computed in long long. The result lies between -1000000000 and 999999999, inside Long's range.
  row[4].integer = (static_cast<long long>(k) * 7919) % 2000000000 - 1000000000;
  if (k % 17) {
    char amount[32];
    // k=3 gives "-9.0021": odd k adds the minus, 3*3=9, and (3*7)%10000=21 padded to four digits.
    std::snprintf(amount, sizeof amount, "%s%d.%04d", k % 2 ? "-" : "", k * 3, (k * 7) % 10000);
    row[5].text = amount;
  }
  // Multiples of 0.25 near these magnitudes are exact in binary, also as float.
  if (k % 19) row[6].real = k * 0.25 - 100;
  if (k % 23) row[7].real = k / 7.0 - 3.0;
  if (k % 29) {
    char date[32];
    // k=1 gives "1901-02-02 01:01:07". Years cover 1900..2099.
    std::snprintf(date, sizeof date, "%04d-%02d-%02d %02d:%02d:%02d", 1900 + k % 200, 1 + k % 12, 1 + k % 28, k % 24,
                  k % 60, (k * 7) % 60);
    row[8].text = date;
  }
  // When k%6==5 the name is names[5], "", with no suffix, so k=5 stores an empty text. This is the
  // case mdb-export reports as Null.
  if (k % 31) row[9].text = std::string(names[k % std::size(names)]) + (k % 6 == 5 ? "" : " " + std::to_string(k));
  // k%50 picks the memo form. Case 2 repeats a 13-character unit 150 times, case 3 a multi-line
  // unit 2500 times.
  switch (k % 50) {
    case 0: break;                                                     // Null
    case 1: row[10].text = ""; break;                                  // empty memo
    case 2: row[10].text = repeat("Memo medio è ", 150); break;        // one long-value page
    case 3: row[10].text = repeat("Lunga nota\r\n漢字 ", 2500); break; // chain of pages
    default: row[10].text = "Nota breve n. " + std::to_string(k); break;
  }
  return row;
}

void writeFixture(const std::string& path) {
  Sqlite db(path);
  std::string ddl = "CREATE TABLE TuttiITipi (";
  for (const Column& c : kColumns) ddl += std::string(c.name) + " " + c.declared + ", ";
  ddl += "PRIMARY KEY (id))";
  db.exec(ddl);
  db.exec("CREATE TABLE Vuota (idVuota Long PRIMARY KEY, Descrizione Text(20))");
  // A non-ASCII table name with a text primary key.
  db.exec("CREATE TABLE \"Città\" (Codice Text(10) PRIMARY KEY, Nome Text(40))");
  db.exec("INSERT INTO \"Città\" VALUES ('FO', 'Forlì'), ('CO', 'Cantù')");
  // So many columns that the table definition continues over several pages.
  std::string wide = "CREATE TABLE Larga (idLarga Long PRIMARY KEY";
  for (int c = 0; c < kWideColumns; ++c) wide += ", Campo_con_un_nome_lungo_" + std::to_string(c) + " Long";
  db.exec(wide + ")");
  // Three rows: row r, column c holds r*1000+c, which the read-back tests recompute.
  for (int r = 1; r <= 3; ++r) {
    std::string values = "INSERT INTO Larga VALUES (" + std::to_string(r);
    for (int c = 0; c < kWideColumns; ++c) values += ", " + std::to_string(r * 1000 + c);
    db.exec(values + ")");
  }
  // One transaction for all kRows inserts through a single reused statement.
  db.exec("BEGIN");
  std::string sql = "INSERT INTO TuttiITipi VALUES (?";
  for (std::size_t i = 1; i < std::size(kColumns); ++i) sql += ", ?";
  sql += ")";
  sqlite3_stmt* insert = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db.get(), sql.c_str(), -1, &insert, nullptr), SQLITE_OK);
  for (int k = 1; k <= kRows; ++k) {
    const std::vector<Cell> row = makeRow(k);
    for (std::size_t i = 0; i < row.size(); ++i) {
      const int p = static_cast<int>(i + 1);
      // The set member picks the binding type. Integer is checked first, then real, then text, and
      // Null when none is set.
      if (row[i].integer) sqlite3_bind_int64(insert, p, *row[i].integer);
      else if (row[i].real) sqlite3_bind_double(insert, p, *row[i].real);
      else if (row[i].text) sqlite3_bind_text(insert, p, row[i].text->c_str(), -1, SQLITE_TRANSIENT);
      else sqlite3_bind_null(insert, p);
    }
    ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  db.exec("COMMIT");
}

// libmdb converts text as UCS-2, not UTF-16: a character outside the Basic
// Multilingual Plane (stored, as Access does, as a surrogate pair) comes out as "??".
std::string asLibmdbShowsIt(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if ((static_cast<unsigned char>(utf8[i]) & 0xf8) == 0xf0) {
      out += "??";
      i += 3;
    } else {
      out += utf8[i];
    }
  }
  return out;
}

// Compares amounts in ten-thousandths, so formatting differences do not count. "-9.0021" gives
// -90021.
long long currencyUnits(const std::string& text) { return std::llround(std::strtod(text.c_str(), nullptr) * 10000); }

std::string unescape(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A backslash as the last character is kept as it is.
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    const char c = s[++i];
    // Only t, n and r are translated. Any other escaped character stands for itself, so "\N"
    // becomes "N".
    out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
  }
  return out;
}

std::vector<std::string> split(const std::string& line, char sep) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(line);
  while (std::getline(in, part, sep)) parts.push_back(part);
  // getline drops a trailing empty field, so it is added back: "a\t" splits into {"a", ""}. An
  // empty line gives no fields.
  if (!line.empty() && line.back() == sep) parts.emplace_back();
  return parts;
}

class ReadBack : public ::testing::Test {
 protected:
  // The fixture is written and converted once. A failed conversion stops setup with sqlite2mdb's
  // messages.
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    writeFixture(dir_->file("fixture.sqlite"));
    std::string messages;
    ASSERT_EQ(sqlite2mdb(dir_->file("fixture.sqlite"), dir_->file("fixture.mdb"), &messages), 0) << messages;
  }
  static void TearDownTestSuite() { delete dir_; }
  static std::string mdb() { return dir_->file("fixture.mdb"); }
  static TempDir* dir_;
};
TempDir* ReadBack::dir_ = nullptr;

TEST_F(ReadBack, MdbToolsListTheTablesAndTheirTypes) {
  std::string out;
  ASSERT_EQ(run("mdb-tables -1 " + shellQuoted(mdb()), &out), 0);
  // Tables are listed in creation order, including the non-ASCII name.
  EXPECT_EQ(out, "TuttiITipi\nVuota\nCittà\nLarga\n");
  const MdbTable table = mdbReadTable(mdb(), "TuttiITipi");
  const std::vector<int> expected = {0x04, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x0a, 0x0c};
  EXPECT_EQ(table.types, expected);
  EXPECT_EQ(table.rows.size(), static_cast<std::size_t>(kRows));
  EXPECT_TRUE(mdbReadTable(mdb(), "Vuota").rows.empty());
  ASSERT_EQ(run("mdb-schema " + shellQuoted(mdb()) + " 2>/dev/null", &out), 0);
  EXPECT_NE(out.find("[Nome]\t\t\tText (60)"), std::string::npos) << out;
}

TEST_F(ReadBack, MdbExportGivesTheSourceValues) {
  std::string out;
  // -0 sets the Null text to "\N" and -T prints dates in the same form as the source texts.
  ASSERT_EQ(run("mdb-export -0 '\\N' -T '%Y-%m-%d %H:%M:%S' " + shellQuoted(mdb()) + " TuttiITipi", &out), 0);
  const auto rows = parseCsv(out);
  // Header plus one line per row, so rows[k] is source row k.
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kRows + 1));
  for (int k = 1; k <= kRows; ++k) {
    const std::vector<Cell> source = makeRow(k);
    const auto& got = rows[k];
    ASSERT_EQ(got.size(), source.size()) << "row " << k;
    for (std::size_t i = 0; i < source.size(); ++i) {
      const Cell& s = source[i];
      const std::string& g = got[i];
      SCOPED_TRACE("row " + std::to_string(k) + " column " + kColumns[i].name);
      if (kColumns[i].type == Type::kYesNo) {
        // Yes/No is compared before the Null check and is never Null.
        EXPECT_EQ(g, *s.integer ? "1" : "0");
      } else if (s.null() || (s.text && s.text->empty())) {
        EXPECT_EQ(g, "\\N");  // libmdb reads a zero-length text as Null
      } else {
        switch (kColumns[i].type) {
          case Type::kByte: case Type::kInteger: case Type::kLong: EXPECT_EQ(g, std::to_string(*s.integer)); break;
          case Type::kCurrency: EXPECT_EQ(currencyUnits(g), currencyUnits(*s.text)); break;
          case Type::kSingle: EXPECT_NEAR(std::strtod(g.c_str(), nullptr), *s.real, 1e-3); break;
          case Type::kDouble: EXPECT_NEAR(std::strtod(g.c_str(), nullptr), *s.real, 1e-9); break;
          // The expected value is an opening quote followed by the text, with no closing quote.
          // Dates, texts and memos are compared this way.
          case Type::kDate: case Type::kText: case Type::kMemo: EXPECT_EQ(g, "\"" + asLibmdbShowsIt(*s.text)); break;
          default: break;
        }
      }
    }
  }
}

TEST_F(ReadBack, MdbReaderGivesTheSourceValues) {
  std::string out;
  const std::string script = sourceDir() + "/tests/sqlite2mdb/read_with_mdb_reader.mjs";
  const std::string modules = sourceDir() + "/tests/node/node_modules";
  // The script prints "#table\t<name>", then a "#columns" line, then one tab-separated line per
  // row. Lines before the first #table would collect under the empty name.
  ASSERT_EQ(run("node " + shellQuoted(script) + " " + shellQuoted(modules) + " " + shellQuoted(mdb()), &out), 0) << out;
  std::istringstream lines(out);
  std::string line;
  std::map<std::string, std::vector<std::vector<std::string>>> tables;
  std::string current;
  while (std::getline(lines, line)) {
    if (line.rfind("#table\t", 0) == 0) current = split(line, '\t')[1];
    else if (line.rfind("#columns\t", 0) != 0) tables[current].push_back(split(line, '\t'));
  }
  ASSERT_EQ(tables.count("Città"), 1u);
  EXPECT_EQ(tables["Città"].size(), 2u);
  EXPECT_TRUE(tables["Vuota"].empty());
  ASSERT_EQ(tables["Larga"].size(), 3u);
  for (int r = 1; r <= 3; ++r) {
    const auto& row = tables["Larga"][r - 1];
    ASSERT_EQ(row.size(), static_cast<std::size_t>(kWideColumns + 1));
    for (int c = 0; c < kWideColumns; ++c) EXPECT_EQ(row[c + 1], std::to_string(r * 1000 + c));
  }
  const auto& rows = tables["TuttiITipi"];
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kRows));
  for (int k = 1; k <= kRows; ++k) {
    const std::vector<Cell> source = makeRow(k);
    const auto& got = rows[k - 1];
    ASSERT_EQ(got.size(), source.size()) << "row " << k;
    for (std::size_t i = 0; i < source.size(); ++i) {
      const Cell& s = source[i];
      // The Null test below uses the raw field, because unescape would turn "\N" into "N".
      const std::string g = unescape(got[i]);
      SCOPED_TRACE("row " + std::to_string(k) + " column " + kColumns[i].name);
      if (kColumns[i].type == Type::kYesNo) {
        EXPECT_EQ(g, *s.integer ? "true" : "false");
        continue;
      }
      // Unlike mdb-export, an empty text is not Null here. Empty memos and names are compared as
      // "".
      if (s.null()) {
        EXPECT_EQ(got[i], "\\N");
        continue;
      }
      switch (kColumns[i].type) {
        case Type::kByte: case Type::kInteger: case Type::kLong: EXPECT_EQ(g, std::to_string(*s.integer)); break;
        case Type::kCurrency: EXPECT_EQ(currencyUnits(g), currencyUnits(*s.text)); break;
        // Single is compared exactly, after rounding the source through float.
        case Type::kSingle: EXPECT_EQ(std::strtod(g.c_str(), nullptr), static_cast<double>(static_cast<float>(*s.real))); break;
        case Type::kDouble: EXPECT_EQ(std::strtod(g.c_str(), nullptr), *s.real); break;
        case Type::kDate: {
          std::string iso = *s.text;
          // The space at index 10 becomes 'T': "1901-02-02 01:01:07" is expected as
          // "1901-02-02T01:01:07.000Z".
          iso[10] = 'T';
          EXPECT_EQ(g, iso + ".000Z");
          break;
        }
        case Type::kText: case Type::kMemo: EXPECT_EQ(g, *s.text); break;
        default: break;
      }
    }
  }
}

TEST_F(ReadBack, ATableDefinitionOverSeveralPagesReadsBack) {
  std::string out;
  ASSERT_EQ(run("mdb-export " + shellQuoted(mdb()) + " Larga", &out), 0);
  const auto rows = parseCsv(out);
  // The header plus three rows. The last header name proves the column list was read past the
  // first definition page.
  ASSERT_EQ(rows.size(), 4u);
  ASSERT_EQ(rows[0].size(), static_cast<std::size_t>(kWideColumns + 1));
  EXPECT_EQ(rows[0].back(), "Campo_con_un_nome_lungo_" + std::to_string(kWideColumns - 1));
  for (int r = 1; r <= 3; ++r)
    for (int c = 0; c < kWideColumns; ++c) EXPECT_EQ(rows[r][c + 1], std::to_string(r * 1000 + c));
  ASSERT_EQ(run("mdb-schema --indexes " + shellQuoted(mdb()) + " postgres 2>/dev/null", &out), 0);
  // The wide table's key is still reported after a definition that spans several pages.
  EXPECT_NE(out.find("PRIMARY KEY (\"idlarga\")"), std::string::npos);
}

TEST(Sqlite2mdbErrors, RefusesBadInputWithoutLeavingAFile) {
  struct Case {
    const char* name;
    const char* sql;
  };
  // Each case holds one value or type that sqlite2mdb must reject.
  const Case cases[] = {
      {"unknown type", "CREATE TABLE T (a Varchar2(10)); INSERT INTO T VALUES ('x');"},
      {"text too long", "CREATE TABLE T (a Text(3)); INSERT INTO T VALUES ('abcd');"},
      {"Long out of range", "CREATE TABLE T (a Long); INSERT INTO T VALUES (3000000000);"},
      {"not a date", "CREATE TABLE T (a \"Date/Time\"); INSERT INTO T VALUES ('31/12/2024');"},
      {"Byte negative", "CREATE TABLE T (a Byte); INSERT INTO T VALUES (-1);"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    {
      Sqlite db(dir.file("in.sqlite"));
      db.exec(c.sql);
    }
    std::string messages;
    // Every case must fail and explain why.
    EXPECT_NE(sqlite2mdb(dir.file("in.sqlite"), dir.file("out.mdb"), &messages), 0) << c.name;
    EXPECT_FALSE(messages.empty()) << c.name;
    std::string listing;
    // ls -A also lists hidden files, so no partial or temporary output may remain.
    run("ls -A " + shellQuoted(dir.path()), &listing);
    EXPECT_EQ(listing, "in.sqlite\n") << c.name;
  }
}

}  // namespace
}  // namespace sqlite2mdb_test
