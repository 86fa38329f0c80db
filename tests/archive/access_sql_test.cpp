/*
 * Tests the rewriting of Access queries into SQLite and the Access text comparison. Parameter
 * pairs check single rewrites: double-quoted strings become single-quoted with doubled
 * apostrophes, & becomes ||, True and False become -1 and 0, #date# literals become day numbers,
 * and quoted or bracketed text stays as is. Further tests check the names collected for loading,
 * refusal of broken literals and case-blind comparison.
 */
#include "legacy_archive/access_sql.h"

#include <gtest/gtest.h>

#include "legacy_archive/access_functions.h"
#include "legacy_archive/archive_error.h"

namespace legacy_archive {
namespace {

struct Rewrite {
  const char* access;
  const char* sqlite;
};

class AccessDialect : public ::testing::TestWithParam<Rewrite> {};

TEST_P(AccessDialect, Rewrites) { EXPECT_EQ(translateAccessSql(GetParam().access).sql, GetParam().sqlite); }

// Only a bare word is a Boolean, so TrueValue and the bracketed name keep True; dates read month
// first, and 12:00 adds half a day to 36526.
INSTANTIATE_TEST_SUITE_P(
    Tokens, AccessDialect,
    ::testing::Values(
        Rewrite{"SELECT * FROM CondPag", "SELECT * FROM CondPag"},
        Rewrite{"SELECT a FROM t WHERE b = \"it's\"", "SELECT a FROM t WHERE b = 'it''s'"},
        Rewrite{"SELECT a FROM t WHERE b = 'x \"y\" & True'", "SELECT a FROM t WHERE b = 'x \"y\" & True'"},
        Rewrite{"SELECT a & b FROM t WHERE f = True OR g = false", "SELECT a || b FROM t WHERE f = -1 OR g = 0"},
        Rewrite{"SELECT TrueValue FROM [Tab True]", "SELECT TrueValue FROM [Tab True]"},
        Rewrite{"SELECT * FROM t WHERE d >= #12/31/1999# AND d < #2000-01-01 12:00#",
                "SELECT * FROM t WHERE d >= 36525 AND d < 36526.5"},
        Rewrite{"SELECT * FROM t WHERE x = 1e5", "SELECT * FROM t WHERE x = 1e5"}));

TEST(AccessDialect, CollectsNamesForLoading) {
  auto t = translateAccessSql(
      "SELECT CliFor.idCliFor FROM (CliFor INNER JOIN Agenti ON CliFor.idAgente = Agenti.idCliFor) "
      "INNER JOIN [Order Details] AS CliFor_1 ON 'Magazzino' = CliFor_1.x");
  auto has = [&](const std::string& n) {
    return std::find(t.identifiers.begin(), t.identifiers.end(), n) != t.identifiers.end();
  };
  EXPECT_TRUE(has("CliFor"));
  EXPECT_TRUE(has("Agenti"));
  // A bracketed name is collected without its brackets and with its space.
  EXPECT_TRUE(has("Order Details"));
  EXPECT_FALSE(has("Magazzino"));  // inside a string literal
}

TEST(AccessDialect, RefusesBrokenLiterals) {
  // An unterminated string, bracket or date, an impossible month and day, and text between #
  // marks: each must raise QueryRefused.
  for (const char* sql : {"SELECT 'abc", "SELECT [abc", "SELECT #1/2/2000", "SELECT #13/45/2000#", "SELECT #hello#"}) {
    try {
      translateAccessSql(sql);
      ADD_FAILURE() << sql;
    } catch (const ArchiveError& e) {
      EXPECT_EQ(e.kind(), ArchiveError::Kind::QueryRefused) << sql;
    }
  }
}

TEST(AccessText, ComparesWithoutCaseAlsoForAccentedLetters) {
  EXPECT_EQ(compareAccessText("CLIFOR", "clifor"), 0);
  EXPECT_EQ(compareAccessText("PERCHÉ", "perché"), 0);
  EXPECT_EQ(compareAccessText("ÀÈÌÒÙ", "àèìòù"), 0);
  EXPECT_EQ(compareAccessText("ŁÓDŹ", "łódź"), 0);
  EXPECT_NE(compareAccessText("perche", "perché"), 0);  // accents still count
  EXPECT_LT(compareAccessText("abc", "ABD"), 0);
  // A prefix sorts before the longer text regardless of case.
  EXPECT_LT(compareAccessText("AB", "abc"), 0);
  EXPECT_GT(compareAccessText("b", "A"), 0);
  EXPECT_EQ(compareAccessText("", ""), 0);
}

}  // namespace
}  // namespace legacy_archive
