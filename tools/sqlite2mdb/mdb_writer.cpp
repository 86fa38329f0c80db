/*
 * Drives the whole file. The constructor reserves pages 0-2, and each beginTable/addRow/endTable
 * sequence streams one table through a TableDataWriter, plus a PrimaryKeyIndex when the key
 * allows. finish() then adds the catalog rows, writes the usage maps and every table definition,
 * and writes pages 0 and 1 last. Definitions wait until the end because they need row counts, key
 * columns, index roots and map pointers. A set data_ marks an open table, and each method checks
 * it.
 */
#include "mdb_writer.h"

#include <cstring>
#include <map>
#include <stdexcept>

#include "database_header.h"
#include "jet4_layout.h"
#include "row_page.h"

namespace jet4 {
namespace {

// Libmdb and mdb-reader both look for the catalog's definition on page 2.
constexpr std::uint32_t kCatalogPage = 2;
constexpr std::int64_t kTablesContainer = 0x0F000001;
constexpr std::int64_t kUserTableType = 1;
constexpr std::int64_t kSystemObjectFlags = static_cast<std::int32_t>(0x80000002u);

std::vector<ColumnSpec> catalogColumns() {
  auto column = [](const char* name, AccessType type, unsigned length = 0) {
    ColumnSpec c;
    c.name = name;
    c.type = type;
    c.textLength = length;
    return c;
  };
  // LvProp is the only kOle column, and its value is always Null in the rows below.
  return {column("Id", AccessType::kLong), column("ParentId", AccessType::kLong),
          column("Name", AccessType::kText, 128), column("Type", AccessType::kInteger),
          column("Flags", AccessType::kLong), column("LvProp", AccessType::kOle)};
}

SourceValue integer(std::int64_t v) {
  SourceValue s;
  s.kind = SourceValue::kInteger;
  s.integer = v;
  return s;
}

SourceValue text(const std::string& v) {
  SourceValue s;
  s.kind = SourceValue::kText;
  s.text = v;
  return s;
}

// Rows that are not table data (usage maps) go on pages of their own.
class MapRowPages {
 public:
  explicit MapRowPages(PageFile& file) : file_(file) {}
  // Starts a new page whenever the row does not fit the current one, and returns the row's page
  // row.
  std::uint32_t add(const std::vector<std::uint8_t>& row) {
    if (!page_ || !page_->fits(row.size())) {
      flush();
      page_ = std::make_unique<RowPage>(file_.allocate(), 0);
    }
    return pageRow(page_->page(), page_->add(row.data(), row.size()));
  }
  void flush() {
    if (page_) file_.write(page_->page(), page_->bytes());
    page_.reset();
  }

 private:
  PageFile& file_;
  std::unique_ptr<RowPage> page_;
};

}  // namespace

MdbWriter::MdbWriter(const std::string& path) : file_(path), longValues_(file_) {
  // With these three pages taken, the first table's definition lands on page 3.
  file_.allocateRun(3);  // header, the page Access keeps its global map on, catalog definition
}

MdbWriter::~MdbWriter() = default;

void MdbWriter::beginTable(const std::string& name, const std::vector<ColumnSpec>& columns) {
  if (data_) throw std::logic_error("beginTable inside a table");
  if (columns.empty()) throw std::runtime_error("table " + name + " has no columns");
  Written w;
  w.definition.name = name;
  w.definition.columns = columns;
  // The page is allocated now so that TableDataWriter can record it as owner, but the definition
  // itself is written in finish().
  w.definition.firstPage = file_.allocate();
  tables_.push_back(std::move(w));
  TableDefinition& d = tables_.back().definition;
  index_.reset();
  // Unsupported keys are only reported through tablesWithoutIndex. A table with no key column
  // appears in neither list.
  if (PrimaryKeyIndex::supports(d.columns)) {
    index_ = std::make_unique<PrimaryKeyIndex>(d.columns);
  } else {
    for (const ColumnSpec& c : d.columns)
      if (c.primaryKey) {
        withoutIndex_.push_back(name);
        break;
      }
  }
  data_ = std::make_unique<TableDataWriter>(file_, longValues_, d.columns, d.firstPage, index_.get());
}

void MdbWriter::addRow(const std::vector<SourceValue>& values, std::size_t storedColumns) {
  if (!data_) throw std::logic_error("addRow outside a table");
  try {
    data_->addRow(values, storedColumns);
  } catch (const std::runtime_error& e) {
    // rowCount() counts accepted rows, so a failure on the first row reports row 1.
    throw std::runtime_error("table " + tables_.back().definition.name + ", row " +
                             std::to_string(data_->rowCount() + 1) + ": " + e.what());
  }
}

void MdbWriter::endTable() {
  if (!data_) throw std::logic_error("endTable outside a table");
  // The data must be finished before rowCount and dataPages are read. The index pages are
  // allocated after the table's data.
  data_->finish();
  Written& w = tables_.back();
  w.definition.rowCount = data_->rowCount();
  w.dataPages = data_->dataPages();
  if (index_) {
    w.definition.hasPrimaryKeyIndex = true;
    w.definition.keyColumns = index_->keyColumns();
    w.definition.indexRootPage = index_->write(file_, w.definition.firstPage);
  }
  index_.reset();
  data_.reset();
}

void MdbWriter::finish() {
  // Repeated calls do nothing, and a table left open is closed first.
  if (finished_) return;
  if (data_) endTable();
  longValues_.flush();

  // The catalog lists itself (as a system table) and every user table.
  const std::vector<ColumnSpec> catalog = catalogColumns();
  {
    Written w;
    w.definition.name = "MSysObjects";
    w.definition.columns = catalog;
    w.definition.systemTable = true;
    w.definition.firstPage = kCatalogPage;
    TableDataWriter rows(file_, longValues_, w.definition.columns, kCatalogPage, nullptr);
    SourceValue null;
    // The catalog lists itself first, with Id 2, its definition page. Each user table uses its
    // definition page as Id and has flags 0.
    rows.addRow({integer(kCatalogPage), integer(kTablesContainer), text("MSysObjects"), integer(kUserTableType),
                 integer(kSystemObjectFlags), null});
    for (const Written& t : tables_)
      rows.addRow({integer(t.definition.firstPage), integer(kTablesContainer), text(t.definition.name),
                   integer(kUserTableType), integer(0), null});
    rows.finish();
    w.definition.rowCount = rows.rowCount();
    w.dataPages = rows.dataPages();
    tables_.push_back(std::move(w));
  }

  writeUsageMaps();
  // Definitions come after writeUsageMaps, which fills in usedPagesMap and freePagesMap.
  for (const Written& t : tables_) writeTableDefinition(file_, t.definition);

  std::uint8_t page[kPageSize];
  buildDatabaseHeader(page);
  file_.write(0, page);
  RowPage empty(1, 0);
  file_.write(1, empty.bytes());
  // close() compares the file size with the allocated page count, so the header pages are written
  // just before it.
  file_.close();
  finished_ = true;
}

void MdbWriter::writeUsageMaps() {
  MapRowPages rows(file_);
  const std::vector<std::uint8_t> emptyMap(5, 0);  // type 0, start page 0, no bits: no free space
  for (Written& t : tables_) {
    // Type 1 map: one bitmap page per 32736 pages of the file that hold table data.
    std::map<std::uint32_t, std::vector<std::uint8_t>> bitmaps;
    for (std::uint32_t p : t.dataPages) {
      // Each bitmap page covers (4096-4)*8 = 32736 pages. For example, page 40000 falls in slot 1
      // as bit 7264, which is bit 0 of bits[4+908].
      auto& bits = bitmaps[p / kPagesPerUsageMapPage];
      if (bits.empty()) bits.assign(kPageSize, 0);
      const std::uint32_t bit = p % kPagesPerUsageMapPage;
      bits[4 + bit / 8] |= static_cast<std::uint8_t>(1u << (bit % 8));
    }
    // Slots run up to the highest one in use, and unused lower slots stay 0. A table with no data
    // pages still gets one zero slot.
    const std::uint32_t slots = bitmaps.empty() ? 1 : bitmaps.rbegin()->first + 1;
    std::vector<std::uint8_t> map(1 + 4 * slots, 0);
    map[0] = 0x01;
    for (auto& [slot, bits] : bitmaps) {
      // Bytes 0-1 take the page header, which is why the bitmap starts at offset 4.
      bits[0] = kPageUsageMap;
      bits[1] = 0x01;
      const std::uint32_t page = file_.allocate();
      file_.write(page, bits.data());
      put32(&map[1 + 4 * slot], page);
    }
    t.definition.usedPagesMap = rows.add(map);
    t.definition.freePagesMap = rows.add(emptyMap);
  }
  rows.flush();
}

}  // namespace jet4
