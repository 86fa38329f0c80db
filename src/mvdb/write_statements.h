// The recordsets' generated INSERT, UPDATE and DELETE statements, run as statements prepared
// once per shape instead of one literal text per row: the engine's cost of compiling a text
// is paid once per shape, not once per row.
//
// A shape is the statement text with one "?" per value (NULL stays a literal, so that an
// INSERT naming only the non-NULL columns keeps their DEFAULTs) plus the kind of each value.
// Each value reaches the engine in the form that stores what its literal would store:
//  - texts as texts (longer than a text parameter holds: as a BLOB);
//  - integers as 64-bit integers into numeric columns, as their digits elsewhere;
//  - doubles as the literal's text: the engine converts a text as it converts an exact
//    numeric literal, while a bound double would differ from the engine's reading of the
//    16-digit literal in the last bit for many values. A literal with an exponent is an
//    approximate numeric, a DOUBLE PRECISION for the engine: its marker is written
//    "CAST(? AS DOUBLE PRECISION)" (see MarkerFor), so that a text column gets the engine's
//    rendering of the double, as from the literal;
//  - timestamps as timestamps into TIMESTAMP columns, as the literal's text elsewhere;
//  - binary values as BLOBs.
#ifndef MVDB_WRITE_STATEMENTS_H_
#define MVDB_WRITE_STATEMENTS_H_

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "fbclient/timestamp.h"
#include "mvdb/variant.h"

namespace fbclient {
class Database;
class ReusableStatement;
class Transaction;
}  // namespace fbclient

namespace MVDB {

// A timestamp as the client library binds it.
fbclient::Timestamp ClientTimestamp(const Timestamp& t);

// The SQL literal of a value, as the generated texts write it: NULL, a quoted text with
// doubled apostrophes, a number (doubles with 16 significant digits), a quoted
// 'YYYY-MM-DD HH:MM:SS.FFFF' timestamp, "?" for a binary value.
std::string SqlLiteral(const Variant& value);

// One character naming how a value travels; part of a shape. 'N' is NULL.
char WriteValueKind(const Variant& value);

// The marker standing for a value of kind in a statement text.
const char* MarkerFor(char kind);

// Whether a value of kind travels as a text whatever its column ('s', 'd', 'x').
bool TravelsAsText(char kind);
// The text a value travels as in a text slot: its literal without quotes and doubling.
std::string WriteValueText(const Variant& value);

class WriteStatementCache {
 public:
  explicit WriteStatementCache(fbclient::Database& db);
  ~WriteStatementCache();

  // Runs text in tr with values bound to its "?" markers, first to last; kinds holds
  // WriteValueKind of each value. Prepares on the first use of text and kinds.
  // fbclient exceptions pass through.
  void Run(const std::string& text, const std::string& kinds,
           const std::vector<const Variant*>& values, fbclient::Transaction& tr);

  // The same for an EXECUTE BLOCK of deferred rows, prepared once per text whatever the
  // kinds: kinds may hold 'N' (a NULL, in whichever slot its marker has) and never a BLOB.
  // texts[i] is WriteValueText of values[i] where TravelsAsText(kinds[i]), made beforehand.
  void RunBlock(const std::string& text, const std::string& kinds, const std::vector<const Variant*>& values,
                const std::vector<std::string>& texts, fbclient::Transaction& tr);

  // Frees every prepared statement: they hold their tables in use, which DDL on them needs.
  void Clear();

  size_t Size() const { return statements_.size(); }

 private:
  fbclient::ReusableStatement& Prepared(const std::string& text, const std::string& kinds,
                                        fbclient::Transaction& tr);

  fbclient::Database& db_;
  std::unordered_map<std::string, std::unique_ptr<fbclient::ReusableStatement>> statements_;
};

}  // namespace MVDB

#endif  // MVDB_WRITE_STATEMENTS_H_
