// What the export tells of each value it writes otherwise than the archive holds it:
// handed to ExportOptions::valueChanged while the file is written, and gathered by the
// export context for the pre-checks' report of the memos the file cannot carry.
#pragma once

#include <string>

namespace extractor {

// A value the export file holds otherwise than the archive does, told while it is
// written, so that a check can name the record.
struct WrittenChange {
  enum class Kind {
    CharactersReplaced,       // characters Windows-1252 cannot hold, written as "?"
    PaymentConditionDropped,  // an idCondPag the file's CondPag section lacks, written empty
    MemoHoldsEndMarker,       // a memo with a line the reader takes for the end-of-memo
                              // marker: written without it, and the archive is refused
                              // (ExportOptions::refuseMemoMarkerLines)
    // Changes by rule, told with the value as the archive holds it:
    ControlCharactersRemoved,  // a text field's line breaks and control characters (tab kept)
    FlagReadAsNo,              // a "S"/"N" flag other than exactly "S" that does not say no ("s", "S ", "T")
    NullKeyStored,             // a Null key stored as its rule's value ('' for a text, 0 for a number)
    TimeOfDayDropped,          // a date with a time of day: the file carries the day alone
  };
  Kind kind = Kind::CharactersReplaced;
  std::string section;  // catalogue section name
  std::string field;    // archive field of the value line
  std::string key;      // the record's key fields as shown to a person, joined by "/" ("" without one)
  std::string value;    // the value as the archive holds it, as shown to a person
  long count = 0;       // characters replaced or removed; 1 for the other kinds
};

}  // namespace extractor
