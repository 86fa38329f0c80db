// The shapes of the extractor's queries, run on the real Access 97 file: joins in
// parenthesised chains with aliases, LEFT JOIN ... Is Null, LEN, DISTINCT, GROUP BY with
// HAVING, ORDER BY, and text compared without regard to case. Expected counts were
// computed from mdb-json output.
#include <gtest/gtest.h>

#include "archive_test_support.h"
#include "legacy_archive/archive.h"

namespace legacy_archive {
namespace {

using exportfile::LegacyType;
using exportfile::LegacyValue;

// One archive on the Northwind file, opened once and only read, serves this suite and both
// parameterised suites derived from it.
class NwindQueries : public ::testing::Test {
 protected:
  // release() moves ownership into the static pointer, which TearDownTestSuite deletes.
  static void SetUpTestSuite() { archive_ = Archive::open(archive_test::nwindPath()).release(); }
  static void TearDownTestSuite() { delete archive_; }

  // Rows of a query, counted the way the export writer does: last, first, record count,
  // then checked against a walk to the end.
  static long countRows(const std::string& sql) {
    auto rs = archive_->openQuery(sql);
    // An empty result returns 0 at once, so moveLast and moveFirst are only ever called on a set
    // that has a row.
    if (rs->eof()) return 0;
    rs->moveLast();
    rs->moveFirst();
    long counted = rs->recordCount();
    long walked = 0;
    // Unlike exportCount in the fixture tests, the walk reads no fields; it only counts rows.
    for (; !rs->eof(); rs->moveNext()) ++walked;
    EXPECT_EQ(counted, walked) << sql;
    return counted;
  }

  static Archive* archive_;
};
Archive* NwindQueries::archive_ = nullptr;

// shape only labels the case for a reader; the test uses sql and rows.
struct QueryCase {
  const char* shape;
  const char* sql;
  long rows;
};

class QueryShapes : public NwindQueries, public ::testing::WithParamInterface<QueryCase> {};

TEST_P(QueryShapes, ReturnTheRowsAccessReturns) { EXPECT_EQ(countRows(GetParam().sql), GetParam().rows); }

// Two cases check case folding by their counts. In "text join without case", each of the 830
// lower-cased CustomerIDs still joins its customer, so all 830 orders come back. In "GROUP BY
// folds case", UNION ALL gives 182 rows, each of the 91 names twice in two cases, and grouping
// must fold them back to 91.
INSTANTIATE_TEST_SUITE_P(
    ExtractorShapes, QueryShapes,
    ::testing::Values(
        QueryCase{"whole table", "SELECT * FROM Orders", 830},
        QueryCase{"table.* over an inner join",
                  "SELECT [Order Details].* FROM [Order Details] INNER JOIN Orders ON [Order Details].OrderID = Orders.OrderID",
                  2155},
        QueryCase{"parenthesised chain with an alias of the same table",
                  "SELECT Orders.OrderID FROM (Orders INNER JOIN Employees ON Orders.EmployeeID = Employees.EmployeeID) "
                  "INNER JOIN Employees AS Employees_1 ON Employees.ReportsTo = Employees_1.EmployeeID",
                  734},
        QueryCase{"chain ending in a left join with a where on both sides",
                  "SELECT [Order Details].* FROM ([Order Details] INNER JOIN Orders ON [Order Details].OrderID = "
                  "Orders.OrderID) LEFT JOIN Customers ON Orders.CustomerID = Customers.CustomerID WHERE "
                  "(Orders.CustomerID IS NOT NULL) OR (Orders.CustomerID IS NULL AND Orders.ShipVia = 3)",
                  2155},
        QueryCase{"LEN in the where clause", "SELECT CustomerID, Region FROM Customers WHERE LEN(Region) > 0", 31},
        QueryCase{"DISTINCT", "SELECT DISTINCT Country FROM Customers", 21},
        QueryCase{"GROUP BY with HAVING count > 1",
                  "select CustomerID, EmployeeID, count(CustomerID) from Orders group by CustomerID, EmployeeID "
                  "having count(CustomerID) > 1",
                  220},
        QueryCase{"left join where the right side is null",
                  "select Employees.* from Employees left join Employees AS Boss on Employees.ReportsTo = "
                  "Boss.EmployeeID where Boss.EmployeeID is null",
                  1},
        QueryCase{"left join on two conditions, Is Null and a flag",
                  "SELECT Products.* FROM Products LEFT JOIN [Order Details] ON (Products.ProductID = "
                  "[Order Details].ProductID) AND (Products.ReorderLevel = [Order Details].Quantity) "
                  "WHERE [Order Details].OrderID Is Null AND Products.Discontinued=True",
                  8},
        QueryCase{"text literal compared without case", "SELECT * FROM Employees WHERE Country='usa'", 5},
        QueryCase{"text join without case",
                  "SELECT Customers.CustomerID FROM Customers INNER JOIN (SELECT LOWER(CustomerID) AS c FROM Orders) "
                  "AS o ON Customers.CustomerID = o.c",
                  830},
        QueryCase{"GROUP BY folds case",
                  "SELECT CompanyName FROM (SELECT CompanyName FROM Customers UNION ALL SELECT UPPER(CompanyName) FROM "
                  "Customers) GROUP BY CompanyName",
                  91},
        QueryCase{"empty result", "SELECT * FROM Orders WHERE OrderID < 0", 0}));

TEST_F(NwindQueries, OrderByIgnoresCase) {
  // The first arm gives the column its collation; a byte-wise order would put "BERG..."
  // before "ana...".
  auto rs = archive_->openQuery(
      "SELECT x FROM (SELECT CompanyName AS x FROM Customers WHERE CustomerID = 'ALFKI' "
      "UNION ALL SELECT LOWER(CompanyName) FROM Customers WHERE CustomerID = 'ANATR' "
      "UNION ALL SELECT UPPER(CompanyName) FROM Customers WHERE CustomerID = 'BERGS') ORDER BY x");
  // Three characters are enough to tell the rows apart and to show that each row keeps its own
  // case.
  std::vector<std::string> order;
  for (; !rs->eof(); rs->moveNext()) order.push_back(rs->field("x").text.substr(0, 3));
  EXPECT_EQ(order, (std::vector<std::string>{"Alf", "ana", "BER"}));
}

// recordCount counts only the rows visited so far: 1 on opening, 5 after moveLast. Moving or
// reading past the end throws, and moveLast still works from there.
TEST_F(NwindQueries, SnapshotWalksLikeDao) {
  auto rs = archive_->openQuery("SELECT OrderID FROM Orders WHERE OrderID BETWEEN 10248 AND 10252 ORDER BY OrderID");
  ASSERT_FALSE(rs->eof());
  EXPECT_EQ(rs->recordCount(), 1);  // only the first row seen so far
  EXPECT_EQ(rs->field("OrderID").integer, 10248);
  rs->moveLast();
  EXPECT_EQ(rs->recordCount(), 5);
  EXPECT_EQ(rs->field("OrderID").integer, 10252);
  rs->moveFirst();
  EXPECT_EQ(rs->field("OrderID").integer, 10248);
  std::vector<std::int64_t> ids;
  for (; !rs->eof(); rs->moveNext()) ids.push_back(rs->field("OrderID").integer);
  EXPECT_EQ(ids, (std::vector<std::int64_t>{10248, 10249, 10250, 10251, 10252}));
  EXPECT_THROW(rs->moveNext(), ArchiveError);
  EXPECT_THROW(rs->field("OrderID"), ArchiveError);
  rs->moveLast();  // from the end, without counting again
  EXPECT_EQ(rs->field("OrderID").integer, 10252);
  // From the last row, one moveNext reaches eof.
  rs->moveNext();
  EXPECT_TRUE(rs->eof());
}

// Each statement must be refused with kind QueryRefused and a non-empty message. The list covers a
// misspelt keyword, a DELETE, a SELECT followed by a second statement, a parameter placeholder and
// the empty string.
TEST_F(NwindQueries, RefusedQueriesSayWhy) {
  for (const char* sql : {"SELECT ECF_Fax FROM Customers", "SELECT * FROM DatiAzienda", "SELEC * FROM Orders",
                          "DELETE FROM Orders", "SELECT 1; DELETE FROM Orders", "SELECT * FROM Orders WHERE OrderID = ?", ""}) {
    try {
      archive_->openQuery(sql);
      ADD_FAILURE() << "accepted: " << sql;
    } catch (const ArchiveError& e) {
      EXPECT_EQ(e.kind(), ArchiveError::Kind::QueryRefused) << sql;
      EXPECT_STRNE(e.what(), "") << sql;
    }
  }
  EXPECT_EQ(countRows("SELECT * FROM Orders"), 830);  // nothing was deleted
}

// Table names are matched without regard to case. A table that exists only in the fixture archive
// throws.
TEST_F(NwindQueries, TableRecordCount) {
  EXPECT_EQ(archive_->openTable("Orders")->recordCount(), 830);
  EXPECT_EQ(archive_->openTable("order details")->recordCount(), 2155);
  EXPECT_THROW(archive_->openTable("TestataFatture"), ArchiveError);
}

// A key to seek in a table's primary key, and whether it must be found.
struct Lookup {
  const char* table;
  LegacyValue key;
  bool found;
};

class PrimaryKeyLookup : public NwindQueries, public ::testing::WithParamInterface<Lookup> {};

// After each seek, noMatch must be the negation of what seekPrimaryKey returned.
TEST_P(PrimaryKeyLookup, MatchOrNoMatch) {
  auto table = archive_->openTable(GetParam().table);
  EXPECT_EQ(table->seekPrimaryKey(GetParam().key), GetParam().found);
  EXPECT_EQ(table->noMatch(), !GetParam().found);
}

// A Null key finds nothing. "alfki" finds its customer despite the case. For Order Details a
// single value, 10250, is given and must be found.
INSTANTIATE_TEST_SUITE_P(
    Seeks, PrimaryKeyLookup,
    ::testing::Values(Lookup{"Orders", LegacyValue::ofInteger(LegacyType::Long, 10330), true},
                      Lookup{"Orders", LegacyValue::ofInteger(LegacyType::Long, 1), false},
                      Lookup{"Orders", LegacyValue::null(), false},
                      Lookup{"Customers", LegacyValue::ofText(LegacyType::Text, "alfki"), true},
                      Lookup{"Customers", LegacyValue::ofText(LegacyType::Text, "ZZZZZ"), false},
                      Lookup{"Order Details", LegacyValue::ofInteger(LegacyType::Long, 10250), true}));

// After a seek that finds its key, the fields read that row. After a seek that fails, reading a
// field throws instead of giving the previous row.
TEST_F(NwindQueries, LookupReadsTheRowFound) {
  auto orders = archive_->openTable("Orders");
  ASSERT_TRUE(orders->seekPrimaryKey(LegacyValue::ofInteger(LegacyType::Long, 10330)));
  EXPECT_EQ(orders->field("CustomerID").text, "LILAS");
  EXPECT_EQ(orders->field("ShippedDate").date.day, 28);
  EXPECT_FALSE(orders->seekPrimaryKey(LegacyValue::ofInteger(LegacyType::Long, 99999)));
  EXPECT_THROW(orders->field("CustomerID"), ArchiveError);
}

}  // namespace
}  // namespace legacy_archive
