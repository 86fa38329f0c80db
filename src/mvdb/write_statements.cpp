/*
 * Turns Variants into what the engine's insert statements take: SQL literals, plain texts, a
 * one-letter kind for each value, and the slot each marker is bound through. The kinds are 'N'
 * (NULL), 's' and 'S' (short or long text), 'd' and 'x' (a double without or with an exponent),
 * 'i', 't' and 'b'. WriteStatementCache keeps prepared ReusableStatements by text. Run prepares a
 * statement once per kind string, binds scalars and writes BLOBs in pieces before executing.
 * RunBlock serves the EXECUTE BLOCKs of batches: it re-lays out each execution, takes the texts
 * already made by the caller, and refuses BLOBs.
 */
#include "mvdb/write_statements.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "fbclient/blob.h"
#include "fbclient/exceptions.h"
#include "fbclient/reusable_statement.h"
#include "fbclient/statement.h"
#include "mvdb/calendar.h"

namespace MVDB {

namespace {

using fbclient::ColumnType;
using Slot = fbclient::ReusableStatement::Slot;

// A BLOB is written in pieces of this size: 20000 bytes go as 8192, 8192 and 3616.
const size_t kBlobPiece = 8192;

// "%.16g" in the C locale. std::to_chars writes exactly what printf would, without the
// locale and several times faster: every double of every row passes here twice.
std::string DoubleLiteral(double value) {
  // 16 significant digits with sign, point and exponent fit well within 40 characters.
  char text[40];
  const std::to_chars_result written = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 16);
  if (written.ec != std::errc()) throw std::runtime_error("Conversion error: ConvertToSQLString(double)");
  return std::string(text, written.ptr);
}

// Four digits of subseconds carry ten-thousandths, the unit ClientTimestamp passes on.
std::string TimestampText(const Timestamp& t) {
  return Int2String(t.Year(), 4) + "-" + Int2String(t.Month(), 2) + "-" + Int2String(t.Day(), 2) +
         " " + Int2String(t.Hours(), 2) + ":" + Int2String(t.Minutes(), 2) + ":" +
         Int2String(t.Seconds(), 2) + "." + Int2String(t.SubSeconds(), 4);
}


// The column types that take an integer bound as int64.
bool NumericTarget(ColumnType type) {
  switch (type) {
    case ColumnType::kSmallint:
    case ColumnType::kInteger:
    case ColumnType::kLargeint:
    case ColumnType::kNumeric:
    case ColumnType::kFloat:
    case ColumnType::kDouble:
      return true;
    default:
      return false;
  }
}

// An integer goes as int64 only into a numeric column; into a VARCHAR, 42 goes as the text "42". A
// timestamp binds natively only into a timestamp column. Texts and both kinds of double always
// bind as text, which the engine converts. SlotFor never returns kDouble.
Slot SlotFor(char kind, ColumnType target) {
  switch (kind) {
    case 'i': return NumericTarget(target) ? Slot::kInt64 : Slot::kText;
    case 't': return target == ColumnType::kTimestamp ? Slot::kTimestamp : Slot::kText;
    case 'S':
    case 'b': return Slot::kBlob;
    default: return Slot::kText;  // 's', 'd', 'x'
  }
}


}  // namespace

fbclient::Timestamp ClientTimestamp(const Timestamp& t) {
  fbclient::Timestamp ts;
  ts.year = t.Year();
  ts.month = t.Month();
  ts.day = t.Day();
  ts.hours = t.Hours();
  ts.minutes = t.Minutes();
  ts.seconds = t.Seconds();
  ts.tenthousandths = t.SubSeconds();
  return ts;
}

namespace {

// Binds a value of any slot but a BLOB's; false for a BLOB, which the caller writes.
bool SetScalar(fbclient::ReusableStatement& statement, int i, const Variant& value) {
  // The slot comes from the statement's layout, not from the Variant's type.
  switch (statement.SlotAt(i)) {
    case Slot::kText: {
      const std::string text_value = WriteValueText(value);
      statement.SetText(i, text_value.data(), text_value.size());
      return true;
    }
    // kInt64 is chosen only for kind 'i', so AsLargeInt sees an integer.
    case Slot::kInt64: statement.SetInt64(i, value.AsLargeInt()); return true;
    case Slot::kDouble: statement.SetDouble(i, value.AsDouble()); return true;
    case Slot::kTimestamp: statement.SetTimestamp(i, ClientTimestamp(value.AsTimestamp())); return true;
    case Slot::kBlob: return false;
  }
  return false;
}

}  // namespace

// Quotes are doubled: O'Brien gives 'O''Brien'. A binary value yields a bare marker, which is
// bound as a BLOB.
std::string SqlLiteral(const Variant& value) {
  switch (value.GetType()) {
    case vtNull:
      return "NULL";
    case vtString: {
      const std::string text = value.AsString();
      std::string literal;
      literal.reserve(text.size() + 2);
      literal += '\'';
      for (char c : text) {
        if (c == '\'') literal += '\'';
        literal += c;
      }
      literal += '\'';
      return literal;
    }
    case vtFloat:
    case vtDouble:
      return DoubleLiteral(value.AsDouble());
    case vtSmallInt:
    case vtInteger:
    case vtLargeInt:
      return std::to_string(value.AsLargeInt());
    case vtTimestamp:
      return "'" + TimestampText(value.AsTimestamp()) + "'";
    case vtBinary:
      return "?";
  }
  // Reached only for a type outside the enum.
  throw std::runtime_error("ConvertToSQLString(unhandled type)");
}

char WriteValueKind(const Variant& value) {
  switch (value.GetType()) {
    case vtNull: return 'N';
    case vtString:
      // Text longer than kMaxText gets kind 'S' and is written as a BLOB.
      return value.AsString().size() > fbclient::ReusableStatement::kMaxText ? 'S' : 's';
    case vtFloat:
    case vtDouble:
      // For example, 0.5 gives "0.5" and kind 'd', while 1e20 gives "1e+20" and kind 'x'. The
      // letters 'n' and 'N' catch "inf" and "nan" as well.
      return DoubleLiteral(value.AsDouble()).find_first_of("eEnN") == std::string::npos ? 'd' : 'x';
    case vtSmallInt:
    case vtInteger:
    case vtLargeInt: return 'i';
    case vtTimestamp: return 't';
    case vtBinary: return 'b';
  }
  return 'N';
}

const char* MarkerFor(char kind) { return kind == 'x' ? "CAST(? AS DOUBLE PRECISION)" : "?"; }

bool TravelsAsText(char kind) { return kind == 's' || kind == 'd' || kind == 'x'; }

// Unlike SqlLiteral, strings and timestamps come unquoted, since they are bound as text and not
// spliced into SQL.
std::string WriteValueText(const Variant& value) {
  switch (value.GetType()) {
    case vtString: return value.AsString();
    case vtTimestamp: return TimestampText(value.AsTimestamp());
    default: return SqlLiteral(value);
  }
}

WriteStatementCache::WriteStatementCache(fbclient::Database& db) : db_(db) {}

WriteStatementCache::~WriteStatementCache() = default;

void WriteStatementCache::Clear() { statements_.clear(); }

fbclient::ReusableStatement& WriteStatementCache::Prepared(const std::string& text,
                                                           const std::string& kinds,
                                                           fbclient::Transaction& tr) {
  // Kinds lead the key, so the same text with other kinds gets its own statement and layout, fixed
  // once at preparation.
  std::string key = kinds;
  key += '\n';
  key += text;
  auto found = statements_.find(key);
  if (found != statements_.end()) return *found->second;
  auto statement = std::make_unique<fbclient::ReusableStatement>(db_, tr, text);
  std::vector<Slot> slots(statement->Parameters());
  // kinds.at throws when there are fewer kinds than markers.
  for (size_t i = 0; i < slots.size(); ++i)
    slots[i] = SlotFor(kinds.at(i), statement->ParameterType(static_cast<int>(i)));
  statement->Layout(slots);
  return *statements_.emplace(std::move(key), std::move(statement)).first->second;
}

void WriteStatementCache::RunBlock(const std::string& text, const std::string& kinds,
                                   const std::vector<const Variant*>& values, const std::vector<std::string>& texts,
                                   fbclient::Transaction& tr) {
  // WriteValueKind never returns 'B', so this prefix does not meet a Prepared key built from its
  // kinds.
  const std::string key = "B\n" + text;
  auto found = statements_.find(key);
  if (found == statements_.end())
    found = statements_.emplace(key, std::make_unique<fbclient::ReusableStatement>(db_, tr, text)).first;
  fbclient::ReusableStatement& statement = *found->second;
  // Every value needs a kind and a text entry; a mismatch raises an error before anything is
  // bound.
  if (statement.Parameters() != static_cast<int>(values.size()) || kinds.size() != values.size() ||
      texts.size() != values.size())
    throw fbclient::LogicException("WriteStatementCache::RunBlock",
                                   "The values do not match the statement's markers.");
  std::vector<Slot> slots(values.size());
  for (size_t i = 0; i < slots.size(); ++i) {
    // A NULL keeps the slot its marker had (a text before the first layout), so that a block
    // of the same text mostly keeps its layout.
    if (kinds[i] == 'N') {
      slots[i] = statement.SlotAt(static_cast<int>(i));
    } else {
      slots[i] = SlotFor(kinds[i], statement.ParameterType(static_cast<int>(i)));
    }
    if (slots[i] == Slot::kBlob) throw fbclient::LogicException("WriteStatementCache::RunBlock", "No BLOB in a block.");
  }
  // Relaid out on every run, because NULLs and integer targets may differ between blocks of the
  // same text.
  statement.Relayout(slots);
  for (int i = 0; i < statement.Parameters(); ++i) {
    const Variant& value = *values[i];
    if (kinds[i] == 'N') {
      statement.SetNull(i);
      continue;
    }
    if (TravelsAsText(kinds[i])) {
      statement.SetText(i, texts[i].data(), texts[i].size());
      continue;
    }
    // BLOB slots were refused above, so SetScalar binds every value that reaches it.
    SetScalar(statement, i, value);
  }
  statement.Execute(tr);
}

void WriteStatementCache::Run(const std::string& text, const std::string& kinds,
                              const std::vector<const Variant*>& values,
                              fbclient::Transaction& tr) {
  fbclient::ReusableStatement& statement = Prepared(text, kinds, tr);
  if (statement.Parameters() != static_cast<int>(values.size()))
    throw fbclient::LogicException("WriteStatementCache::Run",
                                   "The values do not match the statement's markers.");
  // Blobs written for this execution live until it ran.
  std::vector<std::unique_ptr<fbclient::Blob>> blobs;
  for (int i = 0; i < statement.Parameters(); ++i) {
    const Variant& value = *values[i];
    if (SetScalar(statement, i, value)) continue;
    // A BLOB: written first, its id bound.
    std::string text_value;
    const unsigned char* data;
    size_t size;
    // A BLOB value is either binary or text longer than kMaxText.
    if (value.GetType() == vtBinary) {
      value.AsBinary(&data, &size);
    } else {
      text_value = value.AsString();
      data = reinterpret_cast<const unsigned char*>(text_value.data());
      size = text_value.size();
    }
    auto blob = std::make_unique<fbclient::Blob>(db_, tr);
    blob->Create();
    // Zero bytes mean no Write call, which leaves an empty BLOB.
    for (size_t done = 0; done < size; done += kBlobPiece)
      blob->Write(data + done, std::min(kBlobPiece, size - done));
    blob->Close();
    // The id is bound only after Close, once the BLOB is complete.
    statement.SetBlob(i, blob->Id());
    blobs.push_back(std::move(blob));
  }
  statement.Execute(tr);
}

}  // namespace MVDB
