/*
 * Prepares one statement once and runs it many times, with its values written into one reused
 * input buffer. The constructor records each marker's column type and, for text markers, its byte
 * length. Layout or Relayout then fixes one Slot kind per marker and builds the message. The Set
 * calls and SetNull write into buffer_ at the offsets that layout gave, and Execute sends buffer_
 * with its metadata in the transaction it is given. A text value longer than its slot's room
 * rebuilds the message with more room and keeps the values already set.
 */
#include "fbclient/reusable_statement.h"

#include <ibase.h>

#include <algorithm>
#include <cstring>

#include "fbclient/database.h"
#include "fbclient/engine.h"
#include "fbclient/exceptions.h"
#include "fbclient/message.h"
#include "fbclient/transaction.h"

namespace fbclient {

namespace {

// Bytes of room a text slot gets before its first longer value.
constexpr unsigned kSmallestTextRoom = 32;

using message::Store;

}  // namespace

ReusableStatement::ReusableStatement(Database& db, Transaction& tr, const std::string& sql)
    : db_(db), sql_(sql) {
  try {
    engine::Status st;
    statement_.Reset(db_.Handle()->prepare(&st, tr.Handle(), static_cast<unsigned>(sql.size()),
                                           sql.c_str(), SQL_DIALECT_V6, 0));
    described_.Reset(statement_->getInputMetadata(&st));
    const unsigned count = described_->getCount(&st);
    slots_.resize(count);
    // What each marker takes, read once: a block's markers are asked about on every run.
    types_.resize(count);
    text_lengths_.assign(count, 0);
    for (unsigned i = 0; i < count; ++i) {
      // Dropping the nullable bit lets the type be compared with SQL_VARYING and SQL_TEXT.
      const unsigned type = described_->getType(&st, i) & ~1u;
      types_[i] = ColumnTypeFromEngine(type, described_->getScale(&st, i));
      // A marker of another type keeps 0 here, so a text slot bound to it grows only by doubling.
      if (type == SQL_VARYING || type == SQL_TEXT) text_lengths_[i] = described_->getLength(&st, i);
    }
  } catch (const Firebird::FbException& e) {
    // Ends the handles taken so far, in Release's order, before the SQLException leaves the
    // constructor.
    Release();
    engine::Raise(e, "ReusableStatement::Prepare", "The engine refused the statement.\nSQL: " + sql);
  }
}

ReusableStatement::~ReusableStatement() { Release(); }

void ReusableStatement::Release() {
  message_.Reset();
  described_.Reset();
  statement_.Reset();
}

// at() throws std::out_of_range for an index outside the markers.
ColumnType ReusableStatement::ParameterType(int param) const { return types_.at(static_cast<size_t>(param)); }

void ReusableStatement::Layout(const std::vector<Slot>& slots) {
  if (laid_out_) throw LogicException("ReusableStatement::Layout", "The layout is already fixed.");
  if (slots.size() != slots_.size())
    throw LogicException("ReusableStatement::Layout", "One slot per parameter is needed.");
  slots_ = slots;
  // A text slot starts small: the message travels and is copied whole on both ends of the
  // wire, and most values are far shorter than their column allows (in bytes, four per
  // character of a UTF8 column).
  room_.assign(slots_.size(), 0);
  for (size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i] == Slot::kText) room_[i] = kSmallestTextRoom;
  BuildMessage();
  laid_out_ = true;
}

void ReusableStatement::Relayout(const std::vector<Slot>& slots) {
  if (!laid_out_) {
    Layout(slots);
    return;
  }
  // The same slots keep the buffer and its values. Other slots clear buffer_, so BuildMessage
  // copies nothing across kinds and offsets that no longer match.
  if (slots == slots_) return;
  laid_out_ = false;
  buffer_.clear();
  Layout(slots);
}

void ReusableStatement::SetNull(int param) {
  if (!laid_out_) throw LogicException("ReusableStatement::SetNull", "The layout is not fixed yet.");
  if (param < 0 || param >= static_cast<int>(slots_.size()))
    throw LogicException("ReusableStatement::SetNull", "Parameter index out of range.");
  // An indicator of -1 marks NULL; the value bytes stay as they were.
  Store<int16_t>(buffer_.data() + null_offsets_[param], -1);
}

void ReusableStatement::BuildMessage() {
  std::vector<message::Field> fields(slots_.size());
  for (unsigned i = 0; i < slots_.size(); ++i) {
    switch (slots_[i]) {
      // Text goes as SQL_VARYING of room_ bytes; a blob id keeps the marker's scale and sub-type.
      case Slot::kText: fields[i] = {SQL_VARYING, room_[i], true}; break;
      case Slot::kInt64: fields[i] = {SQL_INT64, 8, true}; break;
      case Slot::kDouble: fields[i] = {SQL_DOUBLE, 8, true}; break;
      case Slot::kTimestamp: fields[i] = {SQL_TIMESTAMP, 8, true}; break;
      case Slot::kBlob: fields[i] = {SQL_BLOB, 8, false}; break;
    }
  }
  message::Layout next = message::Build(described_.Get(), fields);

  // Values already set survive a rebuild: copied slot by slot into the new layout.
  std::vector<unsigned char> buffer(next.length, 0);
  for (unsigned i = 0; i < slots_.size(); ++i) {
    // Each value starts as not NULL with zeroed bytes; a first build has nothing more to copy.
    Store<int16_t>(buffer.data() + next.null_offsets[i], 0);
    if (!buffer_.empty()) {
      std::memcpy(buffer.data() + next.null_offsets[i], buffer_.data() + null_offsets_[i], sizeof(int16_t));
      const unsigned char* old = buffer_.data() + offsets_[i];
      unsigned bytes = 8;
      if (slots_[i] == Slot::kText) {
        uint16_t length;
        std::memcpy(&length, old, sizeof length);
        // A text value copies its 2-byte length plus that many bytes, never past room+2: a 10-byte
        // value moves 12 bytes. Other kinds move 8.
        bytes = std::min<unsigned>(2u + length, room_[i] + 2u);
      }
      std::memcpy(buffer.data() + next.offsets[i], old, bytes);
    }
  }
  // Members change only after Build succeeded, so a failed rebuild leaves the old message usable.
  message_ = std::move(next.metadata);
  buffer_ = std::move(buffer);
  offsets_ = std::move(next.offsets);
  null_offsets_ = std::move(next.null_offsets);
}

unsigned char* ReusableStatement::Value(int param, Slot expected) {
  if (!laid_out_) throw LogicException("ReusableStatement::Set", "The layout is not fixed yet.");
  if (param < 0 || param >= static_cast<int>(slots_.size()))
    throw LogicException("ReusableStatement::Set", "Parameter index out of range.");
  if (slots_[param] != expected)
    throw LogicException("ReusableStatement::Set", "The value does not match its slot.");
  // Setting a value clears any NULL set before.
  Store<int16_t>(buffer_.data() + null_offsets_[param], 0);
  return buffer_.data() + offsets_[param];
}

void ReusableStatement::SetText(int param, const char* data, size_t size) {
  if (size > kMaxText) throw LogicException("ReusableStatement::SetText", "Text too long for a parameter.");
  // Called for its checks only: a rebuild below moves buffer_, so the pointer is taken afterwards.
  Value(param, Slot::kText);
  if (size > room_[param]) {
    // Straight to the column's own length where the value fits it: one rebuild per slot.
    size_t room = std::max<size_t>(size, 2u * room_[param]);
    if (size <= text_lengths_[param]) room = std::max<size_t>(room, text_lengths_[param]);
    room_[param] = static_cast<unsigned>(std::min(kMaxText, room));
    BuildMessage();
  }
  unsigned char* value = buffer_.data() + offsets_[param];
  Store<int16_t>(buffer_.data() + null_offsets_[param], 0);
  // A VARYING value is its 2-byte length followed by the bytes.
  Store<uint16_t>(value, static_cast<uint16_t>(size));
  if (size > 0) std::memcpy(value + 2, data, size);
}

void ReusableStatement::SetInt64(int param, int64_t value) {
  Store<int64_t>(Value(param, Slot::kInt64), value);
}

void ReusableStatement::SetDouble(int param, double value) {
  Store<double>(Value(param, Slot::kDouble), value);
}

void ReusableStatement::SetTimestamp(int param, const Timestamp& t) {
  message::StoreTimestamp(Value(param, Slot::kTimestamp), t);
}

void ReusableStatement::SetBlob(int param, const ISC_QUAD& id) {
  Store<ISC_QUAD>(Value(param, Slot::kBlob), id);
}

void ReusableStatement::Execute(Transaction& tr) {
  // A statement without markers may run without a layout; it then sends no buffer.
  if (!laid_out_ && !slots_.empty())
    throw LogicException("ReusableStatement::Execute", "The layout is not fixed yet.");
  Firebird::ITransaction* transaction = tr.Handle();
  try {
    engine::Status st;
    statement_->execute(&st, transaction, message_.Get(), slots_.empty() ? nullptr : buffer_.data(),
                        nullptr, nullptr);
  } catch (const Firebird::FbException& e) {
    engine::Raise(e, "ReusableStatement::Execute",
                  "The engine refused to run the statement.\nSQL: " + sql_);
  }
}

}  // namespace fbclient
