// The primary key of each table becomes its "PrimaryKey" index: mdb-schema reports
// it, libmdb reads its definition and its pages, and an equality seek down the tree
// reaches the data row. (libmdb's own sarg-driven index scan cannot serve as the
// check: in mdbtools 1.0 it compares against an uninitialised value type.)
#include <gtest/gtest.h>
#include <mdbtools.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "test_support.h"

namespace sqlite2mdb_test {
namespace {

constexpr int kDocuments = 5000;  // enough for a root node above a dozen leaves

class PrimaryKey : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    {
      Sqlite db(dir_->file("keys.sqlite"));
      db.exec("CREATE TABLE Documenti (idDocumento Long PRIMARY KEY, Numero Long, Descrizione Text(30))");
      db.exec("CREATE TABLE Righe (idDocumento Long, NumeroRiga Integer, Codice Text(10), "
              "PRIMARY KEY (idDocumento, NumeroRiga))");
      db.exec("CREATE TABLE TabellaCDC (CDC Text(10) PRIMARY KEY, Descrizione Text(30))");
      db.exec("BEGIN");
      // Rows arrive out of key order, as in archives whose records were edited over the years.
      for (int k = 0; k < kDocuments; ++k) {
        const int id = 1 + (k * 1237) % kDocuments;
        db.exec("INSERT INTO Documenti VALUES (" + std::to_string(id) + ", " + std::to_string(id * 10) +
                ", 'Documento " + std::to_string(id) + "')");
      }
      db.exec("INSERT INTO Righe VALUES (2, 1, 'A'), (1, 2, 'B'), (1, 1, 'C'), (-5, 3, 'D')");
      db.exec("INSERT INTO TabellaCDC VALUES ('VEN', 'Vendite')");
      db.exec("COMMIT");
    }
    ASSERT_EQ(sqlite2mdb(dir_->file("keys.sqlite"), dir_->file("keys.mdb"), &messages_), 0) << messages_;
  }
  static void TearDownTestSuite() { delete dir_; }

  struct Opened {
    MdbHandle* mdb = nullptr;
    MdbTableDef* table = nullptr;
    MdbIndex* primaryKey = nullptr;
    ~Opened() {
      if (table) mdb_free_tabledef(table);
      if (mdb) mdb_close(mdb);
    }
  };

  static void open(Opened& o, const char* table) {
    o.mdb = mdb_open(dir_->file("keys.mdb").c_str(), MDB_NOFLAGS);
    ASSERT_NE(o.mdb, nullptr);
    ASSERT_NE(mdb_read_catalog(o.mdb, MDB_TABLE), nullptr);
    o.table = mdb_read_table_by_name(o.mdb, const_cast<char*>(table), MDB_TABLE);
    ASSERT_NE(o.table, nullptr);
    mdb_read_columns(o.table);
    mdb_read_indices(o.table);
    for (unsigned i = 0; i < o.table->num_idxs; ++i) {
      auto* idx = static_cast<MdbIndex*>(g_ptr_array_index(o.table->indices, i));
      if (std::string(idx->name) == "PrimaryKey") o.primaryKey = idx;
    }
  }

  struct Entry {
    std::string key;          // flag and key bytes, as the index stores them
    std::uint32_t pageRow;    // data row, page << 8 | row
    std::uint32_t child = 0;  // node entries: the page below
  };

  // The entries of one index page, as libmdb splits them (entry-start bitmap).
  static std::vector<Entry> pageEntries(MdbHandle* mdb, std::uint32_t page, int* type) {
    mdb_read_pg(mdb, page);
    *type = mdb->pg_buf[0];
    std::vector<Entry> out;
    MdbIndexPage ipg;
    std::memset(&ipg, 0, sizeof ipg);
    mdb_index_page_reset(mdb, &ipg);
    ipg.pg = page;
    auto bigEndian = [](const unsigned char* p) {
      return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
    };
    while (mdb_index_find_next_on_page(mdb, &ipg)) {
      const auto* e = reinterpret_cast<const unsigned char*>(mdb->pg_buf) + ipg.offset;
      const std::size_t tail = *type == 0x03 ? 8 : 4;
      Entry entry;
      entry.key.assign(reinterpret_cast<const char*>(e), ipg.len - tail);
      entry.pageRow = bigEndian(e + ipg.len - tail);
      if (*type == 0x03) entry.child = bigEndian(e + ipg.len - 4);
      out.push_back(entry);
      ipg.offset += ipg.len;
    }
    return out;
  }

  static int decodeLong(const std::string& key) {
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    return static_cast<int>((std::uint32_t(k[1]) << 24 | std::uint32_t(k[2]) << 16 | std::uint32_t(k[3]) << 8 | k[4]) ^
                            0x80000000u);
  }

  // Every leaf entry from left to right, walking down from the root; checks on the
  // way that each node entry repeats the last entry of the page it points to.
  static void collectLeaves(MdbHandle* mdb, std::uint32_t page, std::vector<Entry>* leaves, int* depth, int level = 1) {
    int type = 0;
    const std::vector<Entry> entries = pageEntries(mdb, page, &type);
    *depth = std::max(*depth, level);
    if (type == 0x04) {
      leaves->insert(leaves->end(), entries.begin(), entries.end());
      return;
    }
    ASSERT_EQ(type, 0x03) << "page " << page;
    for (const Entry& e : entries) {
      const std::size_t before = leaves->size();
      collectLeaves(mdb, e.child, leaves, depth, level + 1);
      ASSERT_GT(leaves->size(), before);
      EXPECT_EQ(leaves->back().key, e.key);
      EXPECT_EQ(leaves->back().pageRow, e.pageRow);
    }
  }

  // Reads idDocumento of the data row an index entry points to.
  static int rowKey(Opened& o, std::uint32_t pageRow) {
    char id[256] = {};
    mdb_bind_column_by_name(o.table, const_cast<char*>("idDocumento"), id, nullptr);
    mdb_read_pg(o.mdb, pageRow >> 8);
    if (!mdb_read_row(o.table, pageRow & 0xff)) return -1;
    return std::atoi(id);
  }

  // Seeks idDocumento = key the way an indexed lookup does: down the nodes to the
  // first entry not below the key, then in the leaf; returns the row's key or -1.
  static int seek(Opened& o, int key) {
    std::uint32_t page = o.primaryKey->first_pg;
    for (int level = 0; level < 10; ++level) {
      int type = 0;
      const std::vector<Entry> entries = pageEntries(o.mdb, page, &type);
      const Entry* hit = nullptr;
      for (const Entry& e : entries)
        if (decodeLong(e.key) >= key) {
          hit = &e;
          break;
        }
      if (!hit) return -1;
      if (type == 0x04) return decodeLong(hit->key) == key ? rowKey(o, hit->pageRow) : -1;
      page = hit->child;
    }
    return -1;
  }

  static TempDir* dir_;
  static std::string messages_;
};
TempDir* PrimaryKey::dir_ = nullptr;
std::string PrimaryKey::messages_;

TEST_F(PrimaryKey, MdbSchemaReportsThePrimaryKeys) {
  std::string out;
  ASSERT_EQ(run("mdb-schema --indexes " + shellQuoted(dir_->file("keys.mdb")) + " postgres 2>/dev/null", &out), 0);
  EXPECT_NE(out.find("PRIMARY KEY (\"iddocumento\");"), std::string::npos) << out;
  EXPECT_NE(out.find("PRIMARY KEY (\"iddocumento\", \"numeroriga\")"), std::string::npos) << out;
}

TEST_F(PrimaryKey, IndexDefinitionNamesTheKeyColumns) {
  Opened o;
  open(o, "Righe");
  ASSERT_NE(o.primaryKey, nullptr);
  EXPECT_EQ(o.primaryKey->index_type, 1);  // primary
  ASSERT_EQ(o.primaryKey->num_keys, 2u);
  EXPECT_EQ(o.primaryKey->key_col_num[0], 1);  // 1-based column numbers
  EXPECT_EQ(o.primaryKey->key_col_num[1], 2);
  EXPECT_EQ(o.primaryKey->num_rows, 4);
}

TEST_F(PrimaryKey, TextKeysAreDeclaredWithoutIndexAndSaidSo) {
  Opened o;
  open(o, "TabellaCDC");
  EXPECT_EQ(o.primaryKey, nullptr);
  EXPECT_NE(messages_.find("TabellaCDC"), std::string::npos) << messages_;
}

TEST_F(PrimaryKey, LibmdbReadsASortedTreeOverEveryRow) {
  Opened o;
  open(o, "Documenti");
  ASSERT_NE(o.primaryKey, nullptr);
  EXPECT_EQ(o.primaryKey->num_rows, kDocuments);
  std::vector<Entry> leaves;
  int depth = 0;
  collectLeaves(o.mdb, o.primaryKey->first_pg, &leaves, &depth);
  EXPECT_GE(depth, 2);  // a root node over several leaves
  ASSERT_EQ(leaves.size(), static_cast<std::size_t>(kDocuments));
  for (int k = 0; k < kDocuments; ++k) {
    ASSERT_EQ(decodeLong(leaves[k].key), k + 1) << "entries must be in key order";
    ASSERT_EQ(rowKey(o, leaves[k].pageRow), k + 1) << "entry must point at its row";
  }
}

TEST_F(PrimaryKey, EqualitySeekFindsTheRowWithTheKey) {
  Opened o;
  open(o, "Documenti");
  ASSERT_NE(o.primaryKey, nullptr);
  // First and last keys, keys on both sides of leaf boundaries, the middle.
  for (int key : {1, 2, 401, 402, 802, 2500, 4999, 5000}) EXPECT_EQ(seek(o, key), key);
  for (int key : {0, 5001, 123456}) EXPECT_EQ(seek(o, key), -1) << key;
}

}  // namespace
}  // namespace sqlite2mdb_test
