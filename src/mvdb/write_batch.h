// The waiting inserts of a deferral (deferred_writes.h) and the EXECUTE BLOCK that carries
// them. Internal to src/mvdb: DatabaseFirebird owns one, its cursors fill it.
#ifndef MVDB_WRITE_BATCH_H_
#define MVDB_WRITE_BATCH_H_

#include <exception>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "mvdb/block_sender.h"
#include "mvdb/db_interface.h"
#include "mvdb/variant.h"

namespace fbclient {
class Database;
class Transaction;
}  // namespace fbclient

namespace MVDB {

class DeferredWriteListener;
class WriteStatementCache;

class WriteBatch {
 public:
  // Rows per EXECUTE BLOCK over a server: at most kRows (each INSERT of a block is one of
  // the engine's 256 contexts per statement) and at most kParameters values, since the
  // engine's compile time of a block grows faster than its values. A block is compiled
  // once per section and shape; measured in bench/README ("Several rows per message").
  static constexpr int kRows = 100;
  static constexpr size_t kParameters = 400;

  // The connection of the owning database, its prepared writes, and its explicit
  // transaction (the one the waiting rows belong to; null outside it).
  WriteBatch(fbclient::Database& database, WriteStatementCache& writes,
             const std::shared_ptr<fbclient::Transaction>& transaction)
      : database_(database), writes_(writes), transaction_(transaction) {}

  void Begin(DeferredWriteListener& listener);
  void Tag(long tag) { tag_ = tag; }
  bool Active() const { return listener_ != nullptr; }
  bool Empty() const { return rows_.empty(); }

  // Whether an insert into table may wait: not when a trigger of the table does what a
  // failed batch could not take back (another procedure, a dynamic statement, an
  // autonomous transaction, context variables) or hides its source.
  bool Defers(const std::string& table);
  // Whether a NULL of the column may be written as a NULL parameter: a column without a
  // default, computed value or identity takes NULL whether named or left out. Rows then
  // keep one shape whatever their NULLs, and blocks one text.
  bool NamesNull(const std::string& table, const std::string& column);

  // Keeps the insert of row by cursor: columns[i] is the column of row[values[i]], whose
  // WriteValueKind is kinds[i]; markers as WriteValueKind's MarkerFor.
  void Add(DbInterfaceFirebird* cursor, const std::string& table, const std::vector<std::string>& columns,
           const RowBuffer& row, const std::vector<int>& values, const std::string& kinds);

  // An insert that cannot wait (a BLOB value, a table that does not defer): the waiting
  // rows go first, then this one, and the listener hears of it under the current tag.
  void WriteAlone(DbInterfaceFirebird* cursor, RowBuffer& row);

  // Sends every waiting row; see DeferredWriteListener for what comes out of a refusal.
  // The rows that do not fill a block go one by one: a block of another size would cost
  // a compile of its own.
  void Flush() { Send(true); }
  // Forgets the waiting rows and the listener.
  void End();
  // Waits until the block on its way (if any) is done, so that the caller may use the
  // connection; what the engine said of it is heard at the next Flush or Add.
  void Quiesce();

  // Whether a full block may travel in its own thread while the next rows are added
  // (over a server; on by default). Off, every block goes in the caller's thread.
  static bool SendsInBackground;

 private:
  struct Row {
    DbInterfaceFirebird* cursor;
    std::string table;
    std::vector<std::string> columns;
    RowBuffer row;
    std::vector<int> values;
    std::string kinds;
    long tag;
  };
  struct TableFacts {
    bool defers = false;
    std::vector<std::string> sequences;  // drawn by its triggers or identity columns
    std::set<std::string> leftOutWhenNull;  // defaults, computed columns, identities
  };

  // The EXECUTE BLOCK of some rows: its text, the kind of each value and the values (which
  // point into the rows, so these must not move until the block ran).
  struct Block {
    std::string sql;
    std::string kinds;
    std::vector<const Variant*> values;
    std::vector<std::string> texts;  // of the values that travel as text (TravelsAsText)
  };
  // The block sent in the background and the rows it carries.
  struct InFlight {
    std::vector<Row> rows;
    Block block;
    bool done = false;  // waited for; error holds what it threw
    std::exception_ptr error;
  };

  const TableFacts& Facts(const std::string& table);
  // The block of rows[0, count).
  Block BuildBlock(const std::vector<Row>& rows, size_t count);
  // Sends block in tr; SQLException when the engine refuses it.
  void Run(const Block& block, fbclient::Transaction& tr);
  // Runs rows_[0, count) as one block; false when the engine refused it.
  bool RunBlock(size_t count);
  // Takes rows_[0, count) out as one block, built.
  InFlight Take(size_t count);
  // Hands a block over to the sender.
  void Launch(InFlight next);
  // Waits for the block on its way, if any: true when it went in (its rows moved to
  // written, for the listener), false when it was refused and its rows replayed.
  bool Finish(std::vector<Row>& written);
  // Finish, then tells the listener; after a refusal the waiting rows are asked again.
  void Settle();
  // Writes rows[0, count) one by one, telling the listener.
  void Replay(std::vector<Row>& rows, size_t count);
  // After a replay: the waiting rows were asked for before a refusal among the replayed
  // ones was known (the row that filled a block, and the rows added while it travelled).
  void DropUnwanted();
  // Sends the full blocks, and with all the rows after them.
  void Send(bool all);
  // Rows of the block that starts at rows_[first]: as many as fit.
  size_t BlockRows(size_t first) const;

  fbclient::Database& database_;
  WriteStatementCache& writes_;
  const std::shared_ptr<fbclient::Transaction>& transaction_;
  DeferredWriteListener* listener_ = nullptr;
  long tag_ = 0;
  std::vector<Row> rows_;
  std::map<std::string, TableFacts> facts_;
  bool flushing_ = false;
  InFlight inFlight_;
  BlockSender sender_;  // last: its thread ends before the rows it may still read
};

}  // namespace MVDB

#endif  // MVDB_WRITE_BATCH_H_
