/*
 * Prepares, runs and reads SQL statements through the Firebird object interface. Prepare records
 * the number of "?" markers and, for each output field, its description and its offset into an
 * output message sized into row_; the Set methods keep typed values in params_ until Execute
 * checks that all are set and Run builds an input message from them. A query opens a cursor whose
 * Fetch fills row_; any other statement writes its output, if any, straight into row_. The Get
 * methods read row_ at each column's offset and convert. Reset clears all of this and runs before
 * each new statement and on destruction.
 */
#include "fbclient/statement.h"

#include <ibase.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <locale>
#include <sstream>

#include "fbclient/blob.h"
#include "fbclient/database.h"
#include "fbclient/engine.h"
#include "fbclient/exceptions.h"
#include "fbclient/message.h"
#include "fbclient/transaction.h"

namespace fbclient {

struct Statement::Param {
  // kUnset marks a marker no Set call has reached yet; Execute refuses to run while any remains.
  enum Kind { kUnset, kNull, kString, kShort, kInt, kInt64, kFloat, kDouble, kTimestamp, kBlob };
  Kind kind = kUnset;
  std::string text;
  int64_t integer = 0;
  double real = 0;
  Timestamp timestamp;
  ISC_QUAD blob{};
};

struct Statement::Column {
  std::string name;
  std::string alias;
  std::string relation;
  unsigned type = 0;  // SQL_* without the nullable bit
  int sub_type = 0;
  int scale = 0;
  unsigned length = 0;  // bytes in the message buffer
  unsigned charset = 0;
  unsigned offset = 0;
  unsigned null_offset = 0;
};

namespace {

// Character sets whose CHAR(n) columns reserve several bytes per character in the message
// buffer: the engine fills the reserve with blanks beyond the n characters it pads to.
constexpr unsigned kCharsetUnicodeFss = 3;
// These ids are compared with the low byte of a column's character set, which Prepare keeps.
constexpr unsigned kCharsetUtf8 = 4;

unsigned BytesPerCharacter(unsigned charset) {
  switch (charset) {
    case kCharsetUnicodeFss: return 3;
    case kCharsetUtf8: return 4;
    default: return 1;
  }
}

// A CHAR(n) value holds n characters, blank-padded; of a multi-byte buffer keep the bytes of
// the first n UTF-8 characters only.
std::string FixedText(const char* data, unsigned bytes, unsigned charset) {
  const unsigned per_char = BytesPerCharacter(charset);
  if (per_char == 1) return std::string(data, bytes);
  // For a UTF-8 CHAR(2) the buffer holds 8 bytes, so characters is 2.
  const unsigned characters = bytes / per_char;
  unsigned end = 0;
  // Each pass steps over one lead byte and its 10xxxxxx continuation bytes. Tracing bytes C3 A9
  // 'a' followed by blanks: the first pass ends at 2, the second at 3, so "éa" is returned without
  // the blank reserve.
  for (unsigned seen = 0; seen < characters && end < bytes; ++seen) {
    ++end;
    while (end < bytes && (static_cast<unsigned char>(data[end]) & 0xC0u) == 0x80u) ++end;
  }
  return std::string(data, end);
}

std::string Upper(std::string text) {
  // Cut to 32 bytes before upper-casing, then each byte is upper-cased on its own.
  if (text.size() > 32) text.resize(32);
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

StatementType TypeFromEngine(unsigned code) {
  switch (code) {
    case isc_info_sql_stmt_select:
    // A SELECT ... FOR UPDATE is a query too, so Run opens a cursor for it.
    case isc_info_sql_stmt_select_for_upd:
      return StatementType::kSelect;
    case isc_info_sql_stmt_insert:
      return StatementType::kInsert;
    case isc_info_sql_stmt_update:
      return StatementType::kUpdate;
    case isc_info_sql_stmt_delete:
      return StatementType::kDelete;
    case isc_info_sql_stmt_ddl:
      return StatementType::kDdl;
    case isc_info_sql_stmt_exec_procedure:
      return StatementType::kExecProcedure;
    default:
      return StatementType::kOther;
  }
}

// For 12345 with scale -2 this gives 123.45, as near as a double holds it.
double Scaled(int64_t value, int scale) { return static_cast<double>(value) * std::pow(10.0, scale); }

using message::Load;

}  // namespace

Statement::Statement(Database& db, Transaction& tr) : db_(db), tr_(tr) {}

Statement::~Statement() { Reset(); }

void Statement::Reset() {
  // The cursor is released before the statement it belongs to.
  cursor_.Reset();
  statement_.Reset();
  in_meta_.Reset();
  out_meta_.Reset();
  params_.clear();
  columns_.clear();
  // Cached column numbers are cleared since a new statement may have other columns.
  column_numbers_.clear();
  row_.clear();
  has_row_ = false;
  type_ = StatementType::kUnknown;
}

void Statement::Prepare(const std::string& sql) {
  // Any earlier statement, cursor and parameter values are dropped before the new text is
  // prepared.
  Reset();
  sql_ = sql;
  Firebird::IAttachment* attachment = db_.Handle();
  Firebird::ITransaction* transaction = tr_.Handle();
  try {
    engine::Status st;
    statement_.Reset(attachment->prepare(&st, transaction, static_cast<unsigned>(sql.size()),
                                         sql.c_str(), SQL_DIALECT_V6,
                                         Firebird::IStatement::PREPARE_PREFETCH_METADATA));
    type_ = TypeFromEngine(statement_->getType(&st));
    in_meta_.Reset(statement_->getInputMetadata(&st));
    // Every marker starts as kUnset, so all must be set again after each Prepare.
    params_.resize(in_meta_->getCount(&st));
    out_meta_.Reset(statement_->getOutputMetadata(&st));
    unsigned count = out_meta_->getCount(&st);
    columns_.resize(count);
    for (unsigned i = 0; i < count; ++i) {
      Column& c = columns_[i];
      c.name = out_meta_->getField(&st, i);
      c.alias = out_meta_->getAlias(&st, i);
      c.relation = out_meta_->getRelation(&st, i);
      // The nullable bit is stripped so later switches compare against the plain SQL_* codes.
      c.type = out_meta_->getType(&st, i) & ~1u;
      c.sub_type = out_meta_->getSubType(&st, i);
      c.scale = out_meta_->getScale(&st, i);
      c.length = out_meta_->getLength(&st, i);
      // Only the low byte is kept so the id can be matched against the character set constants.
      c.charset = out_meta_->getCharSet(&st, i) & 0xFFu;
      c.offset = out_meta_->getOffset(&st, i);
      c.null_offset = out_meta_->getNullOffset(&st, i);
    }
    // Zero-filled to the engine's output message length; the column offsets point into this
    // buffer.
    row_.assign(out_meta_->getMessageLength(&st), 0);
  } catch (const Firebird::FbException& e) {
    // On refusal the half-built state is cleared, so the object is left with no prepared
    // statement.
    Reset();
    engine::Raise(e, "Statement::Prepare", "The engine refused the statement.\nSQL: " + sql);
  }
}

void Statement::Execute(const std::string& sql) {
  // Prepare leaves every marker unset, so this form runs only a text without markers; otherwise
  // Execute throws.
  Prepare(sql);
  Execute();
}

void Statement::ExecuteImmediate(const std::string& sql) {
  // Frees any prepared statement first, since this path keeps nothing prepared.
  Reset();
  sql_ = sql;
  Firebird::IAttachment* attachment = db_.Handle();
  Firebird::ITransaction* transaction = tr_.Handle();
  try {
    engine::Status st;
    // The null metadata and buffers mean no parameters are sent and no output is taken back.
    attachment->execute(&st, transaction, static_cast<unsigned>(sql.size()), sql.c_str(),
                        SQL_DIALECT_V6, nullptr, nullptr, nullptr, nullptr);
  } catch (const Firebird::FbException& e) {
    engine::Raise(e, "Statement::ExecuteImmediate",
                  "The engine refused to run the statement.\nSQL: " + sql);
  }
}

void Statement::Execute() {
  if (!statement_) throw LogicException("Statement::Execute", "No statement has been prepared.");
  for (const Param& p : params_)
    if (p.kind == Param::kUnset)
      throw LogicException("Statement::Execute", "All parameters must be specified.");
  Run("Statement::Execute");
}

void Statement::Run(const char* origin) {
  Firebird::ITransaction* transaction = tr_.Handle();
  std::vector<unsigned char> input;
  Owned<Firebird::IMessageMetadata> input_meta;
  try {
    engine::Status st;
    // A cursor left open by an earlier run is closed before the statement runs again.
    if (cursor_) {
      cursor_->close(&st);
      cursor_.Ended();
    }
    has_row_ = false;
    // With no markers the input metadata stays empty and no values are sent.
    if (!params_.empty()) input_meta = BuildInputMessage(input);
    if (type_ == StatementType::kSelect) {
      cursor_.Reset(statement_->openCursor(&st, transaction, input_meta.Get(), input.data(),
                                           out_meta_.Get(), 0));
    } else {
      statement_->execute(&st, transaction, input_meta.Get(), input.data(), out_meta_.Get(),
                          row_.data());
      // A non-query with output columns, such as EXECUTE PROCEDURE, has its single row ready at
      // once; without columns there is no row to read.
      has_row_ = !columns_.empty();
    }
  } catch (const Firebird::FbException& e) {
    engine::Raise(e, origin, "The engine refused to run the statement.\nSQL: " + sql_);
  }
}

Owned<Firebird::IMessageMetadata> Statement::BuildInputMessage(std::vector<unsigned char>& buffer) {
  engine::Status st;
  // Each field is described by the value's own type, not the marker's, so the engine converts, as
  // with a literal.
  std::vector<message::Field> fields(params_.size());
  for (unsigned i = 0; i < params_.size(); ++i) {
    message::Field& f = fields[i];
    switch (params_[i].kind) {
      case Param::kNull: f = {in_meta_->getType(&st, i) & ~1u, in_meta_->getLength(&st, i), false}; break;
      case Param::kUnset: f = {in_meta_->getType(&st, i) & ~1u, in_meta_->getLength(&st, i), true}; break;
      // A text is sent as VARYING exactly as long as the value, so no padding or truncation
      // happens here.
      case Param::kString: f = {SQL_VARYING, static_cast<unsigned>(params_[i].text.size()), true}; break;
      case Param::kShort: f = {SQL_SHORT, 2, true}; break;
      case Param::kInt: f = {SQL_LONG, 4, true}; break;
      case Param::kInt64: f = {SQL_INT64, 8, true}; break;
      case Param::kFloat: f = {SQL_FLOAT, 4, true}; break;
      case Param::kDouble: f = {SQL_DOUBLE, 8, true}; break;
      case Param::kTimestamp: f = {SQL_TIMESTAMP, 8, true}; break;
      case Param::kBlob: f = {SQL_BLOB, 8, false}; break;
    }
  }
  message::Layout layout = message::Build(in_meta_.Get(), fields);

  buffer.assign(layout.length, 0);
  for (unsigned i = 0; i < params_.size(); ++i) {
    const Param& p = params_[i];
    unsigned char* value = buffer.data() + layout.offsets[i];
    // The null indicator is -1 for NULL and 0 for any set value.
    message::Store<int16_t>(buffer.data() + layout.null_offsets[i], p.kind == Param::kNull ? -1 : 0);
    switch (p.kind) {
      case Param::kString:
        // A VARYING value is a 2-byte length followed by the bytes: "abc" stores 3, then the three
        // bytes at value + 2.
        message::Store<uint16_t>(value, static_cast<uint16_t>(p.text.size()));
        std::memcpy(value + 2, p.text.data(), p.text.size());
        break;
      case Param::kShort: message::Store<int16_t>(value, static_cast<int16_t>(p.integer)); break;
      case Param::kInt: message::Store<int32_t>(value, static_cast<int32_t>(p.integer)); break;
      case Param::kInt64: message::Store<int64_t>(value, p.integer); break;
      case Param::kFloat: message::Store<float>(value, static_cast<float>(p.real)); break;
      case Param::kDouble: message::Store<double>(value, p.real); break;
      case Param::kTimestamp: message::StoreTimestamp(value, p.timestamp); break;
      case Param::kBlob: message::Store<ISC_QUAD>(value, p.blob); break;
      case Param::kNull:
      case Param::kUnset:
        break;
    }
  }
  return std::move(layout.metadata);
}

void Statement::Close() { Reset(); }

bool Statement::Fetch() {
  if (!cursor_) throw LogicException("Statement::Fetch", "No cursor is open.");
  try {
    engine::Status st;
    // Any result other than RESULT_OK is taken as the end of the rows.
    has_row_ = cursor_->fetchNext(&st, row_.data()) == Firebird::IStatus::RESULT_OK;
  } catch (const Firebird::FbException& e) {
    // Cleared so the Get methods do not read a row left from before the failure.
    has_row_ = false;
    engine::Raise(e, "Statement::Fetch", "Fetch of the next row failed.");
  }
  return has_row_;
}

StatementType Statement::Type() const { return type_; }

int Statement::Parameters() const { return static_cast<int>(params_.size()); }

void Statement::CheckParam(int param, const char* origin) {
  if (!statement_) throw LogicException(origin, "No statement has been prepared.");
  // Indexes are 1-based here and stored at param - 1.
  if (param < 1 || param > static_cast<int>(params_.size()))
    throw LogicException(origin, "Parameter index out of range.");
}

void Statement::SetNull(int param) {
  CheckParam(param, "Statement::SetNull");
  // The whole value is replaced, so text or numbers from an earlier Set are dropped.
  params_[param - 1] = Param();
  params_[param - 1].kind = Param::kNull;
}

void Statement::Set(int param, const std::string& value) {
  CheckParam(param, "Statement::Set[string]");
  // The length must fit the 2-byte length written before a VARYING value.
  if (value.size() > 32765)
    throw LogicException("Statement::Set[string]", "Text too long for a parameter.");
  Param& p = params_[param - 1];
  p.kind = Param::kString;
  p.text = value;
}

void Statement::Set(int param, int16_t value) {
  CheckParam(param, "Statement::Set[int16_t]");
  params_[param - 1].kind = Param::kShort;
  params_[param - 1].integer = value;
}

void Statement::Set(int param, int32_t value) {
  CheckParam(param, "Statement::Set[int32_t]");
  params_[param - 1].kind = Param::kInt;
  params_[param - 1].integer = value;
}

void Statement::Set(int param, int64_t value) {
  CheckParam(param, "Statement::Set[int64_t]");
  params_[param - 1].kind = Param::kInt64;
  params_[param - 1].integer = value;
}

void Statement::Set(int param, float value) {
  CheckParam(param, "Statement::Set[float]");
  params_[param - 1].kind = Param::kFloat;
  params_[param - 1].real = value;
}

void Statement::Set(int param, double value) {
  CheckParam(param, "Statement::Set[double]");
  params_[param - 1].kind = Param::kDouble;
  params_[param - 1].real = value;
}

void Statement::Set(int param, const Timestamp& value) {
  CheckParam(param, "Statement::Set[Timestamp]");
  params_[param - 1].kind = Param::kTimestamp;
  params_[param - 1].timestamp = value;
}

void Statement::Set(int param, const Blob& value) {
  CheckParam(param, "Statement::Set[Blob]");
  params_[param - 1].kind = Param::kBlob;
  // Only the blob's id is kept, read at the time of this call.
  params_[param - 1].blob = value.Id();
}

int Statement::Columns() const { return static_cast<int>(columns_.size()); }

void Statement::CheckColumn(int col, const char* origin) const {
  if (!statement_) throw LogicException(origin, "No statement has been prepared.");
  if (col < 1 || col > static_cast<int>(columns_.size()))
    throw LogicException(origin, "Column index out of range.");
}

std::string Statement::ColumnName(int col) const {
  CheckColumn(col, "Statement::ColumnName");
  return columns_[col - 1].name;
}

std::string Statement::ColumnAlias(int col) const {
  CheckColumn(col, "Statement::ColumnAlias");
  return columns_[col - 1].alias;
}

std::string Statement::ColumnTable(int col) const {
  CheckColumn(col, "Statement::ColumnTable");
  return columns_[col - 1].relation;
}

ColumnType ColumnTypeFromEngine(unsigned type, int scale) {
  switch (type) {
    case SQL_TEXT: return ColumnType::kChar;
    case SQL_VARYING: return ColumnType::kVarchar;
    case SQL_SHORT: return scale == 0 ? ColumnType::kSmallint : ColumnType::kNumeric;
    case SQL_LONG: return scale == 0 ? ColumnType::kInteger : ColumnType::kNumeric;
    case SQL_INT64: return scale == 0 ? ColumnType::kLargeint : ColumnType::kNumeric;
    case SQL_FLOAT: return ColumnType::kFloat;
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return ColumnType::kDouble;
    case SQL_TIMESTAMP: return ColumnType::kTimestamp;
    case SQL_TYPE_DATE: return ColumnType::kDate;
    case SQL_TYPE_TIME: return ColumnType::kTime;
    case SQL_BLOB: return ColumnType::kBlob;
    case SQL_ARRAY: return ColumnType::kArray;
    case SQL_BOOLEAN: return ColumnType::kBoolean;
    default: return ColumnType::kOther;
  }
}

ColumnType Statement::ColumnTypeOf(int col) const {
  CheckColumn(col, "Statement::ColumnType");
  const Column& c = columns_[col - 1];
  return ColumnTypeFromEngine(c.type, c.scale);
}

int Statement::ColumnNum(const std::string& name) const {
  if (!statement_)
    throw LogicException("Statement::ColumnNum", "No statement has been prepared.");
  // Callers ask by name for every field of every row: each spelling is looked up once.
  if (const auto known = column_numbers_.find(name); known != column_numbers_.end()) return known->second;
  const std::string wanted = Upper(name);
  int found = 0;
  // Names are searched across all columns before any alias, so a column name wins over an equal
  // alias elsewhere; among equals the first column wins.
  for (size_t i = 0; i < columns_.size() && found == 0; ++i)
    if (columns_[i].name == wanted) found = static_cast<int>(i + 1);
  for (size_t i = 0; i < columns_.size() && found == 0; ++i)
    if (columns_[i].alias == wanted) found = static_cast<int>(i + 1);
  if (found == 0) throw LogicException("Statement::ColumnNum", "Could not find matching column.");
  column_numbers_.emplace(name, found);
  return found;
}

bool Statement::IsNull(int col) const {
  CheckColumn(col, "Statement::IsNull");
  // Before a first fetch, or after the last row, every column reads as NULL.
  if (!has_row_) return true;
  // Any non-zero indicator means NULL.
  return Load<int16_t>(row_.data() + columns_[col - 1].null_offset) != 0;
}

const unsigned char* Statement::ValuePtr(int col, const char* origin) const {
  CheckColumn(col, origin);
  if (!has_row_) throw LogicException(origin, "There is no current row.");
  // Order of checks: range, then a current row, then NULL; only then is the offset used.
  if (IsNull(col)) throw LogicException(origin, "The column is NULL.");
  return row_.data() + columns_[col - 1].offset;
}

std::string Statement::GetString(int col) const {
  const unsigned char* p = ValuePtr(col, "Statement::Get[string]");
  const Column& c = columns_[col - 1];
  switch (c.type) {
    case SQL_TEXT:
      // Fixed text is blank-padded to its length; only the multi-byte reserve beyond n characters
      // is cut.
      return FixedText(reinterpret_cast<const char*>(p), c.length, c.charset);
    case SQL_VARYING:
      // The first 2 bytes hold the length of the text that follows.
      return std::string(reinterpret_cast<const char*>(p) + 2, Load<uint16_t>(p));
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
      // Scale 0 integers print exactly; scaled ones fall through to the double path, so 12345 at
      // scale -2 prints as 123.45.
      if (c.scale == 0) return std::to_string(GetInt64(col));
      [[fallthrough]];
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
      std::ostringstream out;
      // The classic locale keeps '.' as the decimal point whatever the global locale is, and 16
      // significant digits are kept.
      out.imbue(std::locale::classic());
      out.precision(16);
      out << GetDouble(col);
      return out.str();
    }
    default:
      throw LogicException("Statement::Get[string]", "Incompatible types.");
  }
}

int64_t Statement::GetInt64(int col) const {
  const unsigned char* p = ValuePtr(col, "Statement::Get[int64_t]");
  const Column& c = columns_[col - 1];
  int64_t value;
  switch (c.type) {
    case SQL_SHORT: value = Load<int16_t>(p); break;
    case SQL_LONG: value = Load<int32_t>(p); break;
    case SQL_INT64: value = Load<int64_t>(p); break;
    default: throw LogicException("Statement::Get[int64_t]", "Incompatible types.");
  }
  // Each negative scale step drops one decimal digit toward zero: 12345 at scale -2 gives 123,
  // -199 at scale -1 gives -19.
  for (int s = c.scale; s < 0; ++s) value /= 10;
  return value;
}

// Both go through GetInt64, so they share its type check and its scale truncation.
int32_t Statement::GetInt(int col) const { return static_cast<int32_t>(GetInt64(col)); }
int16_t Statement::GetShort(int col) const { return static_cast<int16_t>(GetInt64(col)); }

double Statement::GetDouble(int col) const {
  const unsigned char* p = ValuePtr(col, "Statement::Get[double]");
  const Column& c = columns_[col - 1];
  switch (c.type) {
    case SQL_FLOAT: return Load<float>(p);
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return Load<double>(p);
    case SQL_SHORT: return Scaled(Load<int16_t>(p), c.scale);
    case SQL_LONG: return Scaled(Load<int32_t>(p), c.scale);
    case SQL_INT64: return Scaled(Load<int64_t>(p), c.scale);
    default: throw LogicException("Statement::Get[double]", "Incompatible types.");
  }
}

// Goes through GetDouble, so scaled integers are read as decimals before narrowing.
float Statement::GetFloat(int col) const { return static_cast<float>(GetDouble(col)); }

Timestamp Statement::GetTimestamp(int col) const {
  const unsigned char* p = ValuePtr(col, "Statement::Get[Timestamp]");
  const Column& c = columns_[col - 1];
  ISC_DATE date;
  // A DATE column keeps time 0, so it reads as midnight of that day.
  ISC_TIME time = 0;
  if (c.type == SQL_TIMESTAMP) {
    ISC_TIMESTAMP ts = Load<ISC_TIMESTAMP>(p);
    date = ts.timestamp_date;
    time = ts.timestamp_time;
  } else if (c.type == SQL_TYPE_DATE) {
    date = Load<ISC_DATE>(p);
  } else {
    throw LogicException("Statement::Get[Timestamp]", "Incompatible types.");
  }
  unsigned y, m, d, h, mi, s, f;
  engine::Util()->decodeDate(date, &y, &m, &d);
  // The fraction is in ten-thousandths of a second, the unit of the engine's time values.
  engine::Util()->decodeTime(time, &h, &mi, &s, &f);
  Timestamp out;
  out.year = static_cast<int>(y);
  out.month = static_cast<int>(m);
  out.day = static_cast<int>(d);
  out.hours = static_cast<int>(h);
  out.minutes = static_cast<int>(mi);
  out.seconds = static_cast<int>(s);
  out.tenthousandths = static_cast<int>(f);
  return out;
}

ISC_QUAD Statement::GetBlobId(int col) const {
  const unsigned char* p = ValuePtr(col, "Statement::Get[Blob]");
  // The type is checked after ValuePtr, so a missing row or NULL is reported before a type
  // mismatch.
  if (columns_[col - 1].type != SQL_BLOB)
    throw LogicException("Statement::Get[Blob]", "Incompatible types.");
  return Load<ISC_QUAD>(p);
}

}  // namespace fbclient
