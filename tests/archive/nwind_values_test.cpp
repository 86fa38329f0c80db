// Values read from the real Access 97 file, each with its Access type. Expectations were
// taken with mdb-json from the mdbtools package, dates by raw decoding (mdb-export prints
// two-digit years).
#include <gtest/gtest.h>

#include "archive_test_support.h"
#include "legacy_archive/archive.h"

namespace legacy_archive {
namespace {

using exportfile::LegacyType;
using exportfile::LegacyValue;

class NwindValues : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { archive_ = Archive::open(archive_test::nwindPath()).release(); }
  static void TearDownTestSuite() { delete archive_; }

  // The value of one field of the first row of a query.
  static LegacyValue first(const std::string& sql, const std::string& field) {
    auto rs = archive_->openQuery(sql);
    EXPECT_FALSE(rs->eof()) << sql;
    return rs->field(field);
  }

  static Archive* archive_;
};
Archive* NwindValues::archive_ = nullptr;

// The file must be Jet 3 with 9 user tables. rfind with position 0 matches "MSys" only as a
// prefix, so no system table may appear in the list.
TEST_F(NwindValues, IsJet3WithItsTables) {
  EXPECT_FALSE(archive_->isJet4());
  auto names = archive_->tableNames();
  EXPECT_EQ(names.size(), 9u);
  EXPECT_NE(std::find(names.begin(), names.end(), "Umsätze"), names.end());  // a non-ASCII table name
  for (const auto& n : names) EXPECT_NE(n.rfind("MSys", 0), 0u) << "system table listed: " << n;
}

TEST_F(NwindValues, EveryTypeComesWithItsAccessType) {
  auto product = archive_->openQuery("SELECT * FROM Products WHERE ProductID = 1");
  EXPECT_EQ(product->field("ProductID").type, LegacyType::Long);
  EXPECT_EQ(product->field("ProductID").integer, 1);
  EXPECT_EQ(product->field("ProductName").type, LegacyType::Text);
  EXPECT_EQ(product->field("ProductName").text, "Chai");
  EXPECT_EQ(product->field("UnitPrice").type, LegacyType::Currency);
  EXPECT_DOUBLE_EQ(product->field("UnitPrice").number, 18.0);
  EXPECT_EQ(product->field("UnitsInStock").type, LegacyType::Integer);
  EXPECT_EQ(product->field("UnitsInStock").integer, 39);
  EXPECT_EQ(product->field("Discontinued").type, LegacyType::Boolean);
  EXPECT_FALSE(product->field("Discontinued").boolean);

  auto detail = archive_->openQuery("SELECT * FROM [Order Details] WHERE OrderID = 10250 AND ProductID = 51");
  EXPECT_EQ(detail->field("Discount").type, LegacyType::Single);
  // The Single is compared as float, because 0.15 stored in single precision does not widen to the
  // double 0.15.
  EXPECT_FLOAT_EQ(static_cast<float>(detail->field("Discount").number), 0.15f);
  EXPECT_DOUBLE_EQ(detail->field("UnitPrice").number, 42.4);

  LegacyValue freight = first("SELECT Freight FROM Orders WHERE OrderID = 10330", "Freight");
  EXPECT_EQ(freight.type, LegacyType::Currency);
  EXPECT_DOUBLE_EQ(freight.number, 12.75);

  auto discontinued = archive_->openQuery("SELECT COUNT(*) AS n FROM Products WHERE Discontinued = True");
  EXPECT_EQ(discontinued->field("n").integer, 8);
}

// Years must come out with all four digits, including 1937, and a date with no time has hour 0.
TEST_F(NwindValues, DatesAreDecodedFromStoredBytesWithFullYears) {
  LegacyValue birth = first("SELECT BirthDate FROM Employees WHERE EmployeeID = 1", "BirthDate");
  ASSERT_EQ(birth.type, LegacyType::DateTime);
  EXPECT_EQ(birth.date.year, 1948);
  EXPECT_EQ(birth.date.month, 12);
  EXPECT_EQ(birth.date.day, 8);
  EXPECT_EQ(birth.date.hour, 0);
  LegacyValue oldest = first("SELECT BirthDate FROM Employees WHERE EmployeeID = 4", "BirthDate");
  EXPECT_EQ(oldest.date.year, 1937);
  LegacyValue ordered = first("SELECT OrderDate FROM Orders WHERE OrderID = 10330", "OrderDate");
  EXPECT_EQ(ordered.date.year, 1994);
  EXPECT_EQ(ordered.date.month, 11);
  EXPECT_EQ(ordered.date.day, 16);
}

// 31 customers have a Region, and in the query tests LEN(Region) > 0 also finds 31, so no stored
// Region is empty text. ALFKI's Null carries type Null.
TEST_F(NwindValues, NullIsNullAndEmptyIsNot) {
  auto unshipped = archive_->openQuery("SELECT COUNT(*) AS n FROM Orders WHERE ShippedDate Is Null");
  EXPECT_EQ(unshipped->field("n").integer, 21);
  auto noRegion = archive_->openQuery("SELECT Region FROM Customers WHERE CustomerID = 'ALFKI'");
  EXPECT_TRUE(noRegion->field("Region").isNull());
  EXPECT_EQ(noRegion->field("Region").type, LegacyType::Null);
  auto regions = archive_->openQuery("SELECT COUNT(*) AS n FROM Customers WHERE Region Is Not Null");
  EXPECT_EQ(regions->field("n").integer, 31);
}

// Accented text and a table name with ä must arrive as UTF-8, the name in brackets.
TEST_F(NwindValues, NonAsciiTextArrivesAsUtf8) {
  EXPECT_EQ(first("SELECT CompanyName FROM Customers WHERE CustomerID = 'ANTON'", "CompanyName").text,
            "Antonio Moreno Taquería");
  EXPECT_EQ(first("SELECT City FROM Customers WHERE CustomerID = 'BERGS'", "City").text, "Luleå");
  EXPECT_EQ(first("SELECT ContactName FROM Customers WHERE CustomerID = 'BLONP'", "ContactName").text,
            "Frédérique Citeaux");
  auto sales = archive_->openQuery("SELECT COUNT(*) AS n FROM [Umsätze]");
  EXPECT_EQ(sales->field("n").integer, 830);
}

// size() counts bytes of the UTF-8 text. declaredTypeAt gives the column's type even where the
// value is Null, and Null for a computed column. The CR LF pair in Address is kept as stored.
TEST_F(NwindValues, MemoFieldsComeOutAsMemoAndWhole) {
  LegacyValue notes = first("SELECT Notes FROM Employees WHERE EmployeeID = 2", "Notes");
  EXPECT_EQ(notes.type, LegacyType::Memo);
  EXPECT_EQ(notes.text.size(), 448u);
  EXPECT_EQ(notes.text.rfind("Andrew received his BTS commercial in 19", 0), 0u);
  auto noHomePage = archive_->openQuery("SELECT HomePage, LEN(HomePage) AS l FROM Suppliers WHERE SupplierID = 1");
  EXPECT_TRUE(noHomePage->fieldAt(0).isNull());
  EXPECT_EQ(noHomePage->declaredTypeAt(0), LegacyType::Memo);  // known also when the value is Null
  EXPECT_EQ(noHomePage->declaredTypeAt(1), LegacyType::Null);  // computed
  LegacyValue address = first("SELECT Address FROM Employees WHERE EmployeeID = 1", "Address");
  EXPECT_EQ(address.text, "507 - 20th Ave. E.\r\nApt. 2A");
}

TEST_F(NwindValues, ComputedValuesAreLong) {
  auto rs = archive_->openQuery("SELECT LEN(CompanyName) AS l, COUNT(*) AS c FROM Customers WHERE CustomerID = 'ANTON'");
  EXPECT_EQ(rs->field("l").type, LegacyType::Long);
  // "Antonio Moreno Taquería" has 23 characters, but í takes two bytes in UTF-8, so the byte
  // length would be 24.
  EXPECT_EQ(rs->field("l").integer, 23);  // characters, not UTF-8 bytes
  EXPECT_EQ(rs->field("c").type, LegacyType::Long);
}

// Names are matched without regard to case, either bare or qualified. ShipCountry comes in through
// Orders.* and is still found as Orders.ShipCountry. An unknown name throws with kind NoSuchField.
TEST_F(NwindValues, FieldNamesAreCaseInsensitiveAndMayBeQualified) {
  auto rs = archive_->openQuery("SELECT Orders.*, Customers.Country FROM Orders INNER JOIN Customers ON "
                                "Orders.CustomerID = Customers.CustomerID WHERE OrderID = 10330");
  EXPECT_EQ(rs->field("orderid").integer, 10330);
  EXPECT_EQ(rs->field("Customers.Country").text, "Venezuela");
  EXPECT_EQ(rs->field("Orders.ShipCountry").text, "Venezuela");
  try {
    rs->field("NoSuchField");
    ADD_FAILURE();
  } catch (const ArchiveError& e) {
    EXPECT_EQ(e.kind(), ArchiveError::Kind::NoSuchField);
  }
}

}  // namespace
}  // namespace legacy_archive
