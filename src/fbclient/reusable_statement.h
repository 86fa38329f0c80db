// A data-changing statement prepared once and run many times, each time in a transaction of
// the caller's choice, with a message whose layout is fixed by the caller: one slot per "?"
// marker, each slot a text, a 64-bit integer, a double, a timestamp or a BLOB id. The engine
// converts each slot to the type of its marker, as it would a literal of the same kind.
//
// The message metadata and buffer are built once per layout. A text slot's room starts small;
// a text longer than it grows the room (to the marker's own length when the text fits it,
// rebuilding metadata and buffer once); texts are capped at 32765 bytes.
// The statement must be freed before its database is detached.
#ifndef FBCLIENT_REUSABLE_STATEMENT_H_
#define FBCLIENT_REUSABLE_STATEMENT_H_

#include <firebird/Interface.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fbclient/owned.h"
#include "fbclient/statement.h"
#include "fbclient/timestamp.h"

namespace fbclient {

class Database;
class Transaction;

class ReusableStatement {
 public:
  enum class Slot { kText, kInt64, kDouble, kTimestamp, kBlob };
  static constexpr size_t kMaxText = 32765;

  // Prepares sql on db inside tr (any running transaction of db); SQLException on refusal.
  ReusableStatement(Database& db, Transaction& tr, const std::string& sql);
  ~ReusableStatement();
  ReusableStatement(const ReusableStatement&) = delete;
  ReusableStatement& operator=(const ReusableStatement&) = delete;

  const std::string& Sql() const { return sql_; }
  int Parameters() const { return static_cast<int>(slots_.size()); }
  // The type of the value the engine expects at a marker (0-based), as it describes it.
  ColumnType ParameterType(int param) const;
  Slot SlotAt(int param) const { return slots_[param]; }

  // Fixes the layout, one slot per marker; must be called once, before the first value.
  void Layout(const std::vector<Slot>& slots);
  // Changes a fixed layout (values set before are lost); nothing happens when it is the same.
  void Relayout(const std::vector<Slot>& slots);

  // Values, 0-based; each of the slot kind chosen in Layout.
  void SetText(int param, const char* data, size_t size);
  void SetInt64(int param, int64_t value);
  void SetDouble(int param, double value);
  void SetTimestamp(int param, const Timestamp& value);
  void SetBlob(int param, const ISC_QUAD& id);
  // NULL, whatever the slot; setting a value clears it.
  void SetNull(int param);

  // Runs with the values set; SQLException with the engine's status on failure.
  void Execute(Transaction& tr);

 private:
  void Release();
  void BuildMessage();
  unsigned char* Value(int param, Slot expected);

  Database& db_;
  std::string sql_;
  Owned<Firebird::IStatement> statement_;
  Owned<Firebird::IMessageMetadata> described_;
  Owned<Firebird::IMessageMetadata> message_;
  std::vector<Slot> slots_;
  std::vector<ColumnType> types_;         // of each marker, as described
  std::vector<unsigned> text_lengths_;    // of each text marker, in bytes; 0 for the others
  std::vector<unsigned> room_;     // bytes a text slot holds
  std::vector<unsigned> offsets_;  // of each value in buffer_
  std::vector<unsigned> null_offsets_;
  std::vector<unsigned char> buffer_;
  bool laid_out_ = false;
};

}  // namespace fbclient

#endif  // FBCLIENT_REUSABLE_STATEMENT_H_
