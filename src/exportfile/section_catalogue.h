// The 45 sections of the export file as data: what the extractor writes for each one
// and what the importer does with every line. Both the generic section writer and the
// generic section importer walk this catalogue, so the two ends cannot drift apart.
//
// How the generic writer uses a SectionSpec:
//   1. Open legacyQuery on the archive; write `name` and the count line (rows of the
//      query; the StampaPersonalizzata hook subtracts the rows it skips).
//   2. For every row, for every ValueLine in order: take the row's field `archiveField`
//      and write it by `writeAs` (Value: the encoding of its type; Memo: the memo form
//      followed by the end-of-memo marker; ReferenceOrNull: against the payment-
//      condition id list). The CondPag writer adds each row's idCondPag to that list
//      (hook CondPag). A section whose `hook` has writer work (see SectionHook) calls it.
//
// How the generic importer uses a SectionSpec:
//   1. reader.beginSection(name) (throws StructureError); open a read-write recordset
//      with `openQuery`, `targetTable`, `keyColumn` (none for LinkAgentiCliFor).
//   2. If `restart` is BeforeWithZero: "ALTER SEQUENCE " + sequence + " RESTART WITH 0".
//   3. Per record (AddNew, or Edit when `editsSingleRow`): for every ValueLine, read
//      one line (the memo reader for rule Memo) and
//        - rule Discard: nothing more;
//        - a standard rule with a `targetColumn`: assign the rule's result (an unset
//          result leaves the column unset; Memo is cut to memoMaxChars when not 0);
//        - rule Special: nothing generic, the hook owns the line;
//        - `key`: raise the largest key read to the integer value;
//        - `role` other than None: after the generic assignment, hand the raw line to
//          the section hook (which may override the column, remember the value or
//          throw).
//      Then set every ConstantColumn whose version gate holds
//      (onlyWhenVersionAbove unset, or target archive version > it); Update; tick.
//   4. Restart the sequence as `restart` says, close.
// Texts of names, queries, tables and columns are the systems' own and exact.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace exportfile {
namespace catalogue {

enum class ImportRule {
  Integer,            // not trimmed; no number -> 0
  IntegerOrNull,
  IntegerOrZero,
  NumberOrZero,
  NumberOrNull,
  DateOrNull,
  Text,
  TextOrNull,
  TrimmedTextOrNull,
  Memo,               // through the memo reader; cut to memoMaxChars when not 0
  FlagS,
  FlagT,
  Discard,            // read and discarded
  Special,            // read raw and handed to the section hook (see LineRole)
};

enum class WriteAs {
  Value,            // encoding chosen by the value's type
  Memo,             // memo form, then the end-of-memo marker line
  ReferenceOrNull,  // idCondPag: the number when CondPag delivered it, else empty
};

// Lines whose value feeds logic beyond "rule into column". The section hooks find
// their lines by role instead of by position.
enum class LineRole {
  None,
  CondPagId,           // CondPag 1: the writer adds it to the payment-condition list
  FiscalYear,          // EserciziContabili 1: appended to the fiscal-year list
  AccountId,           // PianoConti 1: also ID_CONTO of the description rows
  AccountDescription,  // PianoConti 2 (Special): DESCRIZIONE of the description rows only
  ModelId,             // ModelliTestata 1, ModelliRighe 1: raise the largest model id
  CustomerId,          // LinkAgentiCliFor 1 (rule Integer): c of the UPDATE
  AgentId,             // LinkAgentiCliFor 2 (rule Integer): a of the UPDATE
  LocationDepartment,  // Magazzino 15 (Special): COLLOCAZIONE and REPARTO
  DocumentTypeCode,    // StampaPersonalizzata(2) 1 (Special): ConvertiTipoDocumento
  DocumentId,          // document headers 1: raises the run's document counter
  RowId,               // document rows 1: raises the run's row counter
  NumericDiscount,     // document rows 7 (Special): held for line 11
  DiscountText,        // document rows 11 (Special): SCONTO1 and SCONTO2
  CounterTypeCode,     // ProgrDocumenti 2 (Special): "B_"/"F_" drop the record, else
                       // ConvertiTipoDocumento into TIPO_DOCUMENTO
  EntryDocumentId,     // PrimanotaDocumenti 2 (Special): held for line 3
  EntryCreatedBy,      // PrimanotaDocumenti 3 (Special): "F_" ID_FATTURA, "FA" ID_FATT_ACC;
                       // the writer may turn it into "P_" with a null line 2
  EntryDocumentDate,   // PrimanotaDocumenti 5: unset -> copy of DATA_REGISTRAZIONE
  EntryDocumentNumber, // PrimanotaDocumenti 6 (Special): "" is stored as "."
  VatProgressive,      // PrimanotaDocumenti 17: "." or "," anywhere stops the import
  MovementId,          // PrimanotaMovimenti 1: also ID_MOVIMENTO of the work table
  MovementLink,        // PrimanotaMovimenti 6 (Special): work table LINK_GIORNALE_TESTATA
  JournalEntryId,      // GiornaleTestata 7: p of the link lookup (-1 when unset)
  JournalKind,         // GiornaleTestata 8: exactly "M" asks for the link lookup
  JournalLink,         // GiornaleTestata 9 (Special): l of the link lookup, rule integer
  RoundedAmount,       // GiornaleRighe 9, 10: number or 0, non-empty lines rounded to 2
};

// Special handling of a whole section, on either side.
enum class SectionHook {
  None,
  CondPag,                // writer: fills the payment-condition id list
  EserciziContabili,      // importer: empties the fiscal-year list after the count line
  PianoConti,             // importer: description rows per fiscal year, second recordset
  ModelliTestata,         // importer: resets the largest model id
  ModelliRighe,           // importer: restarts GEN_MODELLI_ID with the largest model id
  LinkAgentiCliFor,       // importer: no recordset; one UPDATE per record
  Magazzino,              // importer: location and department rule
  BarcodeMagazzino,       // importer: ID_BARCODE = running number
  StampaPersonalizzata,   // writer: skips four rows; importer: type codes
  StampaPersonalizzata2,  // importer: type codes
  DocumentHeader,         // importer: document counter
  DocumentRows,           // importer: row counter, discounts
  ProgrDocumenti,         // importer: type codes, skipped records, recomputed counters
  PrimanotaDocumenti,     // writer: invoice look-up; importer: lines 2, 3, 5, 6, 17
  PrimanotaMovimenti,     // importer: work table, NUMERO_RIGA
  GiornaleTestata,        // importer: ID_MOVIMENTO link lookup
  GiornaleRighe,          // importer: rounding of the amounts
  DatiAzienda,            // importer: Edit of the row ID 1, count must be 1
};

enum class SequenceRestart {
  None,
  AfterWithLargestKey,      // after the records, with the largest key read (>= 0)
  AfterWithRecordCount,     // after the records, with the number of records
  BeforeWithZero,           // before the first record, with 0
  AfterWithLargestModelId,  // ModelliRighe: largest id of ModelliTestata and ModelliRighe
};

struct ValueLine {
  std::string archiveField;  // field of the legacy query row
  WriteAs writeAs = WriteAs::Value;
  std::string targetColumn;  // "" when the line reaches no column
  ImportRule rule = ImportRule::Text;
  LineRole role = LineRole::None;
  bool key = false;              // the section's key line: raises the largest key read
  std::size_t memoMaxChars = 0;  // Memo lines: characters kept (0 = all)
  std::string secondColumn;      // Special lines that set two columns (REPARTO, SCONTO2)
};

enum class ConstantKind { Boolean, Int32, Double, Text, RunningNumber };

struct ConstantColumn {
  std::string column;
  ConstantKind kind = ConstantKind::Boolean;
  bool boolean = false;        // Boolean: stored as "T"/"F"
  std::int32_t integer = 0;    // Int32
  double number = 0.0;         // Double
  std::string text;            // Text (may be empty: the empty text, not NULL)
  // Set only when the target archive version is greater than this; unset: always.
  std::optional<int> onlyWhenVersionAbove;
  // Columns of a second table (PrimanotaMovimenti's work table): its name, else "".
  std::string table;

  bool appliesTo(int targetArchiveVersion) const {
    return !onlyWhenVersionAbove || targetArchiveVersion > *onlyWhenVersionAbove;
  }
};

// The record census: how every record of a section's archive table is accounted for
// (exported, or left out with its reason). The rules are read from the section's query
// (its joins and conditions), its writer and its importer; they never change what is
// exported.
enum class LeftOutStage {
  Query,       // the section's query does not return the record
  Writer,      // the section writer skips the record (by design)
  Import,      // the record is in the file, the import does not store it (by design)
  ValuesLost,  // the record arrives, part of what it carries does not
};

struct LeftOutRule {
  LeftOutStage stage = LeftOutStage::Query;
  // Access SQL over one row of the source table (fields qualified by its name), true when
  // the rule holds; Null counts as false (the rules before it take the Null fields).
  std::string condition;
  // Italian, said of one record; "{Field}" stands for that field of the row.
  std::string reason;
  bool byDesign = false;  // left out on purpose: counted as such, not as a loss
};

struct SectionCensus {
  std::string sourceTable;             // the archive table whose records the section carries
  std::vector<std::string> keyFields;  // the fields that name a record to the user
  // A record counts under the first rule that holds for it.
  std::vector<LeftOutRule> rules;
};

// The transactions of a company's run, in file order: each commits its sections
// together (the document group is followed by the restart of the two document
// sequences).
enum class RunGroup { MasterData, Warehouse, Documents, Accounting };
constexpr int kRunGroups = 4;

// Who handles a section at one end: the generic procedure alone (the writer, or the
// importer's generic section procedure), or code of the section's own that a file of that
// end's sections/ folder attaches to its name (hooks on the generic procedure, or a
// procedure of its own). The generic sections need no registration of their own.
enum class Procedure { Generic, Special };

struct SectionSpec {
  int number = 0;             // 1..45, position in the file
  std::string name;           // section header line; the legacy table name
  std::string legacyQuery;    // the extractor's query, verbatim
  std::string targetTable;    // "" for LinkAgentiCliFor
  std::string openQuery;      // the importer's recordset query
  std::string keyColumn;      // primaryKeyName of the recordset
  std::string sequence;       // "" when none is restarted
  SequenceRestart restart = SequenceRestart::None;
  std::vector<ValueLine> lines;
  std::vector<ConstantColumn> constants;
  SectionHook hook = SectionHook::None;
  bool editsSingleRow = false;      // DatiAzienda: Edit instead of AddNew
  std::string documentKind;         // headers and rows: "FA", "F_", "B_", ...
  std::string legacyHeaderTable;    // rows: the header table T of the query
  std::string secondTable;          // PianoConti, PrimanotaMovimenti: second recordset
  std::string secondKeyColumn;
  SectionCensus census;
  RunGroup group = RunGroup::MasterData;     // the transaction that commits it
  Procedure writing = Procedure::Generic;    // the extractor's end
  Procedure importing = Procedure::Generic;  // the importer's end
  // Whether the records of its legacy table (the section's name) add up to header line 1.
  bool countedInTotal = true;

  // Position (0-based) of the first line with this role, or -1.
  int lineWithRole(LineRole role) const;
};

// Whether the importer reads the line as a 32-bit integer: by its rule, or in its hook
// (the Special lines EntryDocumentId, MovementLink and JournalLink).
bool readsAsInteger(const ValueLine& line);
// Whether the importer reads the line as a double: by its rule, or in its hook
// (NumericDiscount).
bool readsAsNumber(const ValueLine& line);

// All 45 sections in file order.
const std::vector<SectionSpec>& sections();

// The section of that exact name, or nullptr.
const SectionSpec* findSection(std::string_view name);

// The 41 legacy tables whose record counts add up to header line 1, in order (the
// sections countedInTotal).
const std::vector<std::string>& totalCountTables();

// The sections of that transaction, in file order.
const std::vector<std::string>& sectionsOf(RunGroup group);

}  // namespace catalogue
}  // namespace exportfile
