#include "mvdb/write_batch.h"

#include <set>
#include <stdexcept>
#include <utility>

#include "fbclient/exceptions.h"
#include "fbclient/statement.h"
#include "fbclient/transaction.h"
#include "mvdb/deferred_writes.h"
#include "mvdb/errors.h"
#include "mvdb/write_statements.h"

namespace MVDB {

namespace {

std::vector<std::string> Names(fbclient::Statement& statement, const std::string& table) {
  statement.Set(1, table);
  statement.Execute();
  std::vector<std::string> names;
  while (statement.Fetch()) names.push_back(statement.GetString(1));
  return names;
}

}  // namespace

bool WriteBatch::SendsInBackground = true;

void WriteBatch::Begin(DeferredWriteListener& listener) {
  End();
  listener_ = &listener;
  tag_ = 0;
}

void WriteBatch::End() {
  // Whatever the engine says of a block still on its way is not asked for any more.
  sender_.Wait();
  inFlight_ = InFlight();
  rows_.clear();
  listener_ = nullptr;
}

void WriteBatch::Quiesce() {
  if (!sender_.Busy()) return;
  inFlight_.error = sender_.Wait();
  inFlight_.done = true;
}

const WriteBatch::TableFacts& WriteBatch::Facts(const std::string& table) {
  auto found = facts_.find(table);
  if (found != facts_.end()) return found->second;
  Quiesce();
  TableFacts facts;
  fbclient::Transaction& tr = *transaction_;
  Translated([&] {
    // Triggers whose work a failed batch could not take back, or that hide their source.
    fbclient::Statement unsafe(database_, tr);
    unsafe.Prepare(
        "SELECT TRIM(T.RDB$TRIGGER_NAME) FROM RDB$TRIGGERS T WHERE T.RDB$RELATION_NAME = ? "
        "AND COALESCE(T.RDB$TRIGGER_INACTIVE, 0) = 0 AND COALESCE(T.RDB$SYSTEM_FLAG, 0) = 0 "
        "AND NOT EXISTS (SELECT 1 FROM RDB$CHECK_CONSTRAINTS C WHERE C.RDB$TRIGGER_NAME = T.RDB$TRIGGER_NAME) "
        "AND (T.RDB$TRIGGER_SOURCE IS NULL OR T.RDB$TRIGGER_SOURCE CONTAINING 'EXECUTE STATEMENT' "
        "OR T.RDB$TRIGGER_SOURCE CONTAINING 'AUTONOMOUS' OR T.RDB$TRIGGER_SOURCE CONTAINING 'RDB$SET_CONTEXT' "
        "OR EXISTS (SELECT 1 FROM RDB$DEPENDENCIES D WHERE D.RDB$DEPENDENT_NAME = T.RDB$TRIGGER_NAME "
        "AND D.RDB$DEPENDENT_TYPE = 2 AND (D.RDB$DEPENDED_ON_TYPE IN (5, 15) "
        "OR (D.RDB$DEPENDED_ON_TYPE = 0 AND D.RDB$DEPENDED_ON_NAME <> T.RDB$RELATION_NAME))))");
    facts.defers = Names(unsafe, table).empty();
    // The sequences its triggers and identity columns draw from.
    fbclient::Statement drawn(database_, tr);
    drawn.Prepare(
        "SELECT DISTINCT TRIM(D.RDB$DEPENDED_ON_NAME) FROM RDB$DEPENDENCIES D JOIN RDB$TRIGGERS T "
        "ON T.RDB$TRIGGER_NAME = D.RDB$DEPENDENT_NAME WHERE T.RDB$RELATION_NAME = ? "
        "AND D.RDB$DEPENDENT_TYPE = 2 AND D.RDB$DEPENDED_ON_TYPE = 14 "
        "UNION SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ? "
        "AND RDB$GENERATOR_NAME IS NOT NULL");
    drawn.Set(2, table);
    facts.sequences = Names(drawn, table);
    fbclient::Statement defaults(database_, tr);
    defaults.Prepare(
        "SELECT TRIM(RF.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F "
        "ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = ? "
        "AND (RF.RDB$DEFAULT_VALUE IS NOT NULL OR RF.RDB$DEFAULT_SOURCE IS NOT NULL "
        "OR F.RDB$DEFAULT_VALUE IS NOT NULL OR F.RDB$DEFAULT_SOURCE IS NOT NULL "
        "OR F.RDB$COMPUTED_BLR IS NOT NULL OR RF.RDB$GENERATOR_NAME IS NOT NULL)");
    for (const std::string& name : Names(defaults, table)) facts.leftOutWhenNull.insert(name);
  });
  return facts_.emplace(table, std::move(facts)).first->second;
}

bool WriteBatch::Defers(const std::string& table) { return Active() && Facts(table).defers; }

bool WriteBatch::NamesNull(const std::string& table, const std::string& column) {
  return Facts(table).leftOutWhenNull.count(column) == 0;
}

void WriteBatch::Add(DbInterfaceFirebird* cursor, const std::string& table, const std::vector<std::string>& columns,
                     const RowBuffer& row, const std::vector<int>& values, const std::string& kinds) {
  // A row that follows one the engine has already refused is not wanted either.
  if (!listener_->Wanted(tag_)) return;
  rows_.push_back(Row{cursor, table, columns, row, values, kinds, tag_});
  if (BlockRows(0) < rows_.size()) Send(false);
}

WriteBatch::Block WriteBatch::BuildBlock(const std::vector<Row>& rows, size_t count) {
  Block block;
  std::set<std::string> sequences;
  std::string parameters;
  std::string inserts;
  size_t p = 0;
  for (size_t r = 0; r < count; ++r) {
    const Row& row = rows[r];
    for (const std::string& sequence : Facts(row.table).sequences) sequences.insert(sequence);
    std::string columns;
    std::string markers;
    for (size_t i = 0; i < row.values.size(); ++i, ++p) {
      const std::string name = "P" + std::to_string(p);
      if (!parameters.empty()) parameters += ",\n";
      // A double written with an exponent is a DOUBLE PRECISION for the engine (MarkerFor).
      parameters += name + (row.kinds[i] == 'x' ? " DOUBLE PRECISION" : " TYPE OF COLUMN " + row.table + "." + row.columns[i]) + " = ?";
      if (!columns.empty()) {
        columns += ", ";
        markers += ", ";
      }
      columns += row.columns[i];
      markers += ":" + name;
      block.values.push_back(&row.row[row.values[i]]);
      // Texts are made here, in the caller's thread, while the block before travels.
      block.texts.push_back(TravelsAsText(row.kinds[i]) ? WriteValueText(row.row[row.values[i]]) : std::string());
    }
    block.kinds += row.kinds;
    inserts += "INSERT INTO " + row.table + " (" + columns + ") VALUES (" + markers + ");\n";
  }
  std::string& sql = block.sql;
  sql = "EXECUTE BLOCK";
  if (!parameters.empty()) sql += " (" + parameters + ")";
  sql += "\nAS\n";
  if (sequences.empty()) {
    sql += "BEGIN\n" + inserts + "END";
  } else {
    // A refused batch leaves the sequences where they stood: its rows, written again one
    // by one, draw the values they draw without batches.
    std::string keep;
    std::string restore;
    int s = 0;
    for (const std::string& sequence : sequences) {
      const std::string name = "S" + std::to_string(s++);
      sql += "DECLARE " + name + " BIGINT;\n";
      keep += name + " = GEN_ID(" + sequence + ", 0);\n";
      restore += name + " = GEN_ID(" + sequence + ", " + name + " - GEN_ID(" + sequence + ", 0));\n";
    }
    sql += "BEGIN\n" + keep + "BEGIN\n" + inserts + "WHEN ANY DO\nBEGIN\n" + restore + "EXCEPTION;\nEND\nEND\nEND";
  }
  return block;
}

void WriteBatch::Run(const Block& block, fbclient::Transaction& tr) {
  writes_.RunBlock(block.sql, block.kinds, block.values, block.texts, tr);
}

bool WriteBatch::RunBlock(size_t count) {
  try {
    Run(BuildBlock(rows_, count), *transaction_);
  } catch (const fbclient::SQLException&) {
    return false;
  }
  return true;
}

WriteBatch::InFlight WriteBatch::Take(size_t count) {
  InFlight next;
  next.rows.assign(std::make_move_iterator(rows_.begin()),
                   std::make_move_iterator(rows_.begin() + static_cast<std::ptrdiff_t>(count)));
  rows_.erase(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(count));
  // The values point into next.rows, whose elements stay where they are when next moves.
  next.block = BuildBlock(next.rows, count);
  return next;
}

void WriteBatch::Launch(InFlight next) {
  inFlight_ = std::move(next);
  fbclient::Transaction& tr = *transaction_;
  sender_.Start([this, &tr] { Run(inFlight_.block, tr); });
}

bool WriteBatch::Finish(std::vector<Row>& written) {
  Quiesce();
  if (!inFlight_.done) return true;
  InFlight settled = std::move(inFlight_);
  inFlight_ = InFlight();
  if (!settled.error) {
    written = std::move(settled.rows);
    return true;
  }
  try {
    std::rethrow_exception(settled.error);
  } catch (const fbclient::SQLException&) {
    // Refused as a whole: its rows go again one by one, as in the caller's thread.
  }
  Replay(settled.rows, settled.rows.size());
  return false;
}

void WriteBatch::Settle() {
  std::vector<Row> written;
  const bool went = Finish(written);
  for (const Row& row : written) listener_->Written(row.tag);
  if (!went) DropUnwanted();
}

void WriteBatch::DropUnwanted() {
  std::vector<Row> kept;
  kept.reserve(rows_.size());
  for (Row& row : rows_)
    if (listener_->Wanted(row.tag)) kept.push_back(std::move(row));
  rows_ = std::move(kept);
}

void WriteBatch::Replay(std::vector<Row>& rows, size_t count) {
  for (size_t r = 0; r < count; ++r) {
    Row& row = rows[r];
    if (!listener_->Wanted(row.tag)) continue;
    try {
      row.cursor->WriteNow('I', row.row);
    } catch (const CDataErrorException& error) {
      listener_->Refused(row.tag, error);
      continue;
    }
    listener_->Written(row.tag);
  }
}

void WriteBatch::WriteAlone(DbInterfaceFirebird* cursor, RowBuffer& row) {
  Flush();
  if (!listener_->Wanted(tag_)) return;
  try {
    cursor->WriteNow('I', row);
  } catch (const CDataErrorException& error) {
    listener_->Refused(tag_, error);
    return;
  }
  listener_->Written(tag_);
}

size_t WriteBatch::BlockRows(size_t first) const {
  size_t count = 0;
  size_t parameters = 0;
  while (first + count < rows_.size() && count < static_cast<size_t>(kRows)) {
    const size_t more = rows_[first + count].values.size();
    if (count > 0 && parameters + more > kParameters) break;
    parameters += more;
    ++count;
  }
  return count;
}

void WriteBatch::Send(bool all) {
  if (flushing_) return;
  flushing_ = true;
  try {
    if (all) Settle();
    while (!rows_.empty()) {
      const size_t count = BlockRows(0);
      // A block is full when the row after it would not fit (one like its last, at the
      // end); the rows left may still grow into one. A row too big for any block goes on
      // its own.
      if (count >= rows_.size()) {
        size_t parameters = 0;
        for (size_t r = 0; r < count; ++r) parameters += rows_[r].values.size();
        const bool full = count == static_cast<size_t>(kRows) ||
                          parameters + rows_[count - 1].values.size() > kParameters;
        if (!all || count < 2 || !full) break;
      }
      if (count > 1 && !all && SendsInBackground) {
        // The caller goes on adding rows while this block travels. The next one is built
        // before waiting for the one on its way, and goes the moment that one is in; the
        // listener hears of the rows that went in after.
        InFlight next = Take(count);
        std::vector<Row> written;
        if (!Finish(written)) {
          // The block on its way was refused and its rows written one by one: this one's
          // rows were asked for before that, and wait again in their place.
          rows_.insert(rows_.begin(), std::make_move_iterator(next.rows.begin()),
                       std::make_move_iterator(next.rows.end()));
          DropUnwanted();
          continue;
        }
        Launch(std::move(next));
        for (const Row& row : written) listener_->Written(row.tag);
        continue;
      }
      if (sender_.Busy() || inFlight_.done) {
        // Nothing goes in this thread before the block on its way is in; what that block
        // leaves of the waiting rows is looked at again.
        Settle();
        continue;
      }
      const bool replayed = !(count > 1 && RunBlock(count));
      if (replayed) {
        Replay(rows_, count);
      } else {
        for (size_t r = 0; r < count; ++r) listener_->Written(rows_[r].tag);
      }
      rows_.erase(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(count));
      if (replayed) DropUnwanted();
    }
    if (all) {
      Replay(rows_, rows_.size());
      rows_.clear();
    }
  } catch (...) {
    sender_.Wait();
    inFlight_ = InFlight();
    rows_.clear();
    flushing_ = false;
    throw;
  }
  flushing_ = false;
}

}  // namespace MVDB
