// Kaltro's rules as the check reads them from a real database's system tables (a
// development installation plus a table with the column kinds the development schema
// does not use: short texts, a case-insensitive collation, SMALLINT, NUMERIC, NOT NULL
// with and without a default), read from a private copy that leaves Kaltro.fdb as it
// was; keys compared as the engine compares them; the compact key set.
#include <gtest/gtest.h>

#include <wx/init.h>

#include <algorithm>
#include <filesystem>

#include "migration_check/check/kaltro_rules.h"
#include "migration_check/check/kaltro_rules_source.h"
#include "migration_check/check/key_set.h"
#include "test_support.h"

namespace {

using migration_check::ComparedValue;
using migration_check::KaltroRules;
using migration_check::RuleColumn;

// One installation and one reading of the rules serve the whole suite; every test only reads
// rules_, and the inserts in KeysCompareAsTheEngineDoes come after the rules were read, so they
// cannot change them.
class KaltroRulesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new test_support::TempFolder("kaltro-rules-test");
    const std::string database = test_support::installKaltro(folder_->path());
    // The extra table adds the column kinds that Columns checks; FLAG takes the D_FLAG domain,
    // whose admitted values the rules must report as {"T", "F"}.
    test_support::execute(database,
                          "CREATE TABLE PROVA_REGOLE ("
                          "CODICE VARCHAR(5) CHARACTER SET UTF8 NOT NULL COLLATE UNICODE_CI, "
                          "PICCOLO SMALLINT, PREZZO NUMERIC(5, 2), FLAG D_FLAG, "
                          "NOTA VARCHAR(10) DEFAULT 'x' NOT NULL, "
                          "CONSTRAINT PK_PROVA_REGOLE PRIMARY KEY (CODICE))");
    // The database's bytes are taken before the read, so unchanged_ compares the whole file byte
    // for byte.
    const std::string before = test_support::readFile(database);
    wxInitializer toolkit;
    test_support::TempFolder scratch("kaltro-rules-scratch");
    rules_ = new KaltroRules(
        migration_check::readKaltroRulesPrivately({folder_->path() + "/", false, "", scratch.path() + "/"}));
    unchanged_ = test_support::readFile(database) == before;
    // This must run while scratch still exists: it shows whether the read removed its own copy,
    // not whether TempFolder's destructor did.
    copyLeft_ = std::filesystem::exists(scratch.path() + "/regole-kaltro.fdb");
  }
  static void TearDownTestSuite() {
    delete rules_;
    delete folder_;
  }

  // columns.at throws for an unknown column name, so a misspelt name fails the test instead of
  // reading a default.
  static const RuleColumn& column(const std::string& table, const std::string& name) {
    return rules_->table(table)->columns.at(name);
  }

  static test_support::TempFolder* folder_;
  static KaltroRules* rules_;
  static bool unchanged_;
  static bool copyLeft_;
};

test_support::TempFolder* KaltroRulesTest::folder_ = nullptr;
KaltroRules* KaltroRulesTest::rules_ = nullptr;
// unchanged_ starts false and copyLeft_ true, so a setup that never reaches its checks makes
// ReadFromAPrivateCopy fail rather than pass.
bool KaltroRulesTest::unchanged_ = false;
bool KaltroRulesTest::copyLeft_ = true;

TEST_F(KaltroRulesTest, ReadFromAPrivateCopy) {
  EXPECT_TRUE(unchanged_) << "reading the rules changed Kaltro.fdb";
  EXPECT_FALSE(copyLeft_) << "the private copy was left behind";
  EXPECT_EQ(rules_->archiveVersion, 141);
}

TEST_F(KaltroRulesTest, Columns) {
  const RuleColumn& code = column("PROVA_REGOLE", "CODICE");
  EXPECT_EQ(code.type, RuleColumn::Type::Text);
  EXPECT_EQ(code.charLength, 5);
  EXPECT_TRUE(code.notNull);
  EXPECT_TRUE(code.caseInsensitive);
  // UNICODE_CI makes CODICE case-insensitive; padSpace means trailing blanks do not count when
  // keys are compared.
  EXPECT_TRUE(code.padSpace);

  const RuleColumn& small = column("PROVA_REGOLE", "PICCOLO");
  EXPECT_EQ(small.type, RuleColumn::Type::Integer);
  // low and high are SMALLINT's 16-bit range.
  EXPECT_EQ(small.low, -32768);
  EXPECT_EQ(small.high, 32767);
  EXPECT_FALSE(small.notNull);

  const RuleColumn& price = column("PROVA_REGOLE", "PREZZO");
  // NUMERIC(5, 2) is held by the engine as a scaled integer, so its type is Integer with scale 2,
  // e.g. 123.45 stored as 12345.
  EXPECT_EQ(price.type, RuleColumn::Type::Integer);
  EXPECT_EQ(price.scale, 2);

  EXPECT_EQ(column("PROVA_REGOLE", "FLAG").admitted, (std::vector<std::string>{"T", "F"}));
  EXPECT_TRUE(column("PROVA_REGOLE", "NOTA").hasDefault);
  EXPECT_TRUE(column("PROVA_REGOLE", "NOTA").notNull);

  const RuleColumn& item = column("MAGAZZINO", "CODICE");
  // Unlike the test table, the item code is 255 characters long and case-sensitive.
  EXPECT_EQ(item.charLength, 255);
  EXPECT_FALSE(item.caseInsensitive);
  EXPECT_EQ(column("MAGAZZINO", "GIACENZA").type, RuleColumn::Type::Float);
  EXPECT_EQ(column("PRIMANOTA_DOCUMENTI", "NOTE").type, RuleColumn::Type::Blob);
}

TEST_F(KaltroRulesTest, KeysForeignKeysAndTriggers) {
  const auto* items = rules_->table("MAGAZZINO");
  ASSERT_EQ(items->keys.size(), 1u);
  EXPECT_EQ(items->keys[0].name, "PK_MAGAZZINO");
  EXPECT_TRUE(items->keys[0].primary);
  EXPECT_EQ(items->keys[0].columns, (std::vector<std::string>{"CODICE"}));

  const auto* modelRows = rules_->table("MODELLI_RIGHE");
  ASSERT_EQ(modelRows->foreignKeys.size(), 1u);
  EXPECT_EQ(modelRows->foreignKeys[0].columns, (std::vector<std::string>{"ID_MODELLO"}));
  EXPECT_EQ(modelRows->foreignKeys[0].parentTable, "MODELLI_TESTATA");
  EXPECT_EQ(modelRows->foreignKeys[0].parentKey, "PK_MODELLI_TESTATA");

  // Its trigger numbers the rows the import leaves without a key.
  EXPECT_TRUE(rules_->table("PROGRESSIVI")->fillsOnInsert);
  EXPECT_FALSE(rules_->table("MAGAZZINO")->fillsOnInsert);
}

TEST_F(KaltroRulesTest, KeysCompareAsTheEngineDoes) {
  const RuleColumn& caseless = column("PROVA_REGOLE", "CODICE");
  const RuleColumn& item = column("MAGAZZINO", "CODICE");
  const auto key = [](const RuleColumn& c, const std::string& text) {
    return *migration_check::keyText(c, ComparedValue::ofText(text));
  };
  // For the case-sensitive item code only trailing blanks are dropped; a different case or a
  // leading blank gives a different key.
  EXPECT_EQ(key(item, "A001 "), key(item, "A001"));
  EXPECT_NE(key(item, "a001"), key(item, "A001"));
  EXPECT_NE(key(item, " A001"), key(item, "A001"));
  // The caseless column folds accented letters as well, and drops both trailing blanks.
  EXPECT_EQ(key(caseless, "Città  "), key(caseless, "CITTÀ"));
  // A NULL gives no key at all, so NULL values never count as duplicates of each other.
  EXPECT_FALSE(migration_check::keyText(item, ComparedValue::null()).has_value());

  // The engine agrees: a second row differing only by case and trailing blanks is refused.
  const std::string database = folder_->path() + "/Kaltro.fdb";
  test_support::execute(database, "INSERT INTO PROVA_REGOLE (CODICE) VALUES ('Città')");
  EXPECT_ANY_THROW(test_support::execute(database, "INSERT INTO PROVA_REGOLE (CODICE) VALUES ('CITTÀ ')"));
  test_support::execute(database, "INSERT INTO MAGAZZINO (CODICE) VALUES ('A001')");
  EXPECT_ANY_THROW(test_support::execute(database, "INSERT INTO MAGAZZINO (CODICE) VALUES ('A001 ')"));
  // 'a001' is accepted, which matches the different keys found for "a001" and "A001" above.
  test_support::execute(database, "INSERT INTO MAGAZZINO (CODICE) VALUES ('a001')");
}

TEST(KeySet, HoldsEveryKeyWithItsFirstRecord) {
  migration_check::KeySet keys;
  // insert returns 0 for a key it did not hold; the keys r * 7919 for r = 1..100000 are all
  // distinct.
  for (std::uint32_t r = 1; r <= 100000; ++r) EXPECT_EQ(keys.insert(std::uint64_t{r} * 7919, r), 0u);
  EXPECT_EQ(keys.size(), 100000u);
  // 7919 * 5 was first stored with record 5, so inserting it again returns 5 and keeps the first
  // record.
  EXPECT_EQ(keys.insert(7919 * 5, 200000), 5u);
  EXPECT_EQ(keys.find(7919 * 99999), 99999u);
  // find returns 0 for a key not held, so 0 means "no record".
  EXPECT_EQ(keys.find(1), 0u);
  // Key 0 is stored like any other key: the insert reports it as new, and find gives back its
  // record, 7.
  EXPECT_EQ(keys.insert(0, 7), 0u);  // zero is a key like any other
  EXPECT_EQ(keys.find(0), 7u);
  // 12 bytes a slot, at most 70% full after growing: under 35 bytes a key.
  EXPECT_LT(keys.bytes(), 35u * keys.size());
}

}  // namespace
