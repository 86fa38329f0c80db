// Writes the export file: one value per line, in the encodings both programs agree on.
//
// Every line ends with CR LF. Text is taken as UTF-8 and written in Windows-1252; a
// character Windows-1252 cannot hold (or a byte that is not valid UTF-8) is written
// as "?" and counted in replacedCharacters(), so the caller can tell the user.
//
// Encodings chosen by writeValue from the value's type:
//   Null                     an empty line (for a memo: an empty line, then the marker)
//   Byte, Integer, Long      the whole number ("-" for negatives)
//   Single, Double, Currency the shortest text that reads back as the stored value (a
//                            Single: as the same float), "." as separator, exponent
//                            form unless 0.0001 <= |x| < 1E+15 ("1E+16", "1E-05",
//                            "1.5E+20", "1.7976931348623157E+308"); "0.5" but "-.5".
//                            A value typed with up to 15 digits (7 for a Single) is
//                            written as typed; a computed one (0.1 + 0.2) with the
//                            digits it needs (0.30000000000000004), so that the importer
//                            stores the very same double. Currency, four decimals,
//                            comes back with all of them (12345678901234.56). A value
//                            that is not finite (never stored by Access) is written as
//                            Null.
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

  // Called once, after the last section. The reader takes a file for UTF-8 only when
  // all of it is valid UTF-8; a file whose Windows-1252 characters all happen to form
  // UTF-8 sequences ("Ã©", "PIÙ…") gets one more line after the last section, the
  // Windows-1252 "ÿ" (byte 0xFF, never part of UTF-8), so that it reads as written.
  // The importer stops after the last section and never reads that line.
  void endFile();

 private:
  void writeEncoded(std::string_view utf8Text);  // Windows-1252, no line end

  std::ostream& out_;
  long replaced_ = 0;
  bool nonAscii_ = false;     // a byte above 127 was written
  bool readsAsUtf8_ = true;   // every line written so far is valid UTF-8
};

// The text of one value line as writeValue writes it, before the Windows-1252
// conversion; without the memo marker. Also used by the query tool.
std::string encodeValue(const LegacyValue& v, bool memo);

// True when a memo text, written as writeValue(v, true) writes it (Windows-1252, "?"
// for what the code page lacks), holds a line the reader takes for the end-of-memo
// marker: lines split as the reader splits them, at CR, LF or CR LF ("marker\r\r\n"
// and "\rmarker\r" hold one). The reader would end the memo there and read the rest of
// the record one line off: the file cannot carry such a memo.
bool memoHoldsEndOfMemoLine(std::string_view utf8Text);

// The memo text without the lines memoHoldsEndOfMemoLine() finds, the line ends of
// the others kept as they are.
std::string withoutEndOfMemoLines(std::string_view utf8Text);

}  // namespace exportfile
