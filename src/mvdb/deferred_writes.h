// Deferred inserts: over a server every statement is a round trip, so the inserts of the
// recordsets may wait and travel together, several rows in one EXECUTE BLOCK.
//
// The owner of a deferral (one section of the import) turns it on with
// DatabaseBase::BeginDeferredWrites and tags each row before its Update(). An insert of a
// read-write recordset then waits in the database object; anything else that reaches the
// connection (a statement, a query, a fetch, another kind of write, a commit) first sends
// the waiting rows, in their order, and so does FlushDeferredWrites.
//
// A batch the engine refuses leaves nothing behind: the engine undoes a failed statement
// as a whole, and the sequences the batch's triggers drew from are set back to where they
// stood before it. Its rows are then written one by one, exactly as without deferral, and
// the refused row's error is the one Update() would have thrown. The listener hears of
// every row, in order, once the engine has it.
#ifndef MVDB_DEFERRED_WRITES_H_
#define MVDB_DEFERRED_WRITES_H_

namespace MVDB {

class CDataErrorException;

class DeferredWriteListener {
 public:
  virtual ~DeferredWriteListener() = default;
  // Asked before a row is kept waiting or written on its own (also after its batch was
  // refused): false leaves it out.
  virtual bool Wanted(long tag) = 0;
  // The row is in the database.
  virtual void Written(long tag) = 0;
  // The engine refused the row written on its own. Throwing stops: the rows after it are
  // dropped and the exception goes to whoever reached the connection. Returning goes on
  // with the next row.
  virtual void Refused(long tag, const CDataErrorException& error) = 0;
};

}  // namespace MVDB

#endif  // MVDB_DEFERRED_WRITES_H_
