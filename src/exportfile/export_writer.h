// Writes the export file: one value per line, in the encodings both programs agree on.
//
// Every line ends with CR LF. Text is taken as UTF-8 and written in Windows-1252; a
// character Windows-1252 cannot hold (or a byte that is not valid UTF-8) is written
// as "?" and counted in replacedCharacters(), so the caller can tell the user.
//
// Encodings chosen by writeValue from the value's type:
//   Null                     an empty line (for a memo: an empty line, then the marker)
//   Byte, Integer, Long      the whole number ("-" for negatives)
//   Single, Double, Currency shortest text that gives back the stored value, at most
//                            15 significant digits (7 for Single), "." as separator,
//                            exponent form unless 0.0001 <= |x| < 1E+15 ("1E+16",
//                            "1E-05", "1.5E+20"); "0.5" but "-.5". A value that is not
//                            finite (never stored by Access) is written as Null.
//   DateTime                 "yyyy-mm-dd", time of day dropped
//   Boolean                  "T" or "F"
//   Text                     the text without characters below 32 other than tab
//   Text/Memo with memo=true the text unchanged (its line breaks become lines of the
//                            file), then the end-of-memo marker line
//   Decimal, Other           their plain text form, control characters removed
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "exportfile/legacy_value.h"
#include "exportfile/payment_condition_ids.h"

namespace exportfile {

class ExportWriter {
 public:
  explicit ExportWriter(std::ostream& out);

  ExportWriter(const ExportWriter&) = delete;
  ExportWriter& operator=(const ExportWriter&) = delete;

  // Writes the text as it is, then the line end. Section names, "T"/"F" of header
  // line 2, the lines of a multi-company index.
  void printLine(std::string_view utf8Text);

  // A count line: one blank, the number, one blank (" 12 ").
  void printCount(long n);

  // One value line. With memo=true the value is written as a memo AND followed by the
  // end-of-memo marker line: section writers do not write the marker themselves.
  void writeValue(const LegacyValue& v, bool memo);

  // The marker line alone. Only for writers that assemble a memo by hand with
  // printLine; writeValue(v, true) already writes it.
  void writeEndOfMemo();

  // idCondPag of a customer, document header or prima nota entry: the number when
  // ids holds it, otherwise an empty line.
  void writeReferenceOrNull(const LegacyValue& v, const PaymentConditionIds& ids);

  // Characters written as "?" because Windows-1252 has no code for them.
  long replacedCharacters() const { return replaced_; }

 private:
  void writeEncoded(std::string_view utf8Text);  // Windows-1252, no line end

  std::ostream& out_;
  long replaced_ = 0;
};

// The text of one value line as writeValue writes it, before the Windows-1252
// conversion; without the memo marker. Also used by the query tool.
std::string encodeValue(const LegacyValue& v, bool memo);

// The number encoding alone: significantDigits is 15 for Double and Currency, 7 for
// Single. Returns "" for a value that is not finite.
std::string formatNumber(double value, int significantDigits);

}  // namespace exportfile
