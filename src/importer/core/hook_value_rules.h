// The values the section hooks compute from the lines they own, and the decisions they
// take on them, as pure functions: the importer stores and decides by them, the
// pre-flight check asks them what the import will do with a line of the export file, and
// the reconciliation what it did with the archive's value, so all three use this one
// definition.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace importer {

// Rounds to `decimals` places (0 to 6) the way Kaltro's own amounts are rounded: a tiny
// nudge away from zero first, so that a value stored just below a half (10.005 is
// 10.00499999... in binary) still rounds up as the written figure says; then the
// decimal text of the rounded value is read back. Other decimals: no nudge. Journal row
// amounts are stored rounded to 2.
double RoundToDecimals(double value, int decimals);

// A document row's two discount columns (SCONTO1, SCONTO2) from its discount text and
// numeric discount. The text wins whenever there is one: "10+5" -> 10 and 5, "10" -> 10
// and 0, "+5" -> 0 and 5, "10+5+2" -> 10 and 5 (the second part stops at the next plus),
// "abc" -> 0 and 0; an empty text -> the numeric discount and 0. " " is a text.
struct Discounts {
  double first = 0.0;
  double second = 0.0;
};
Discounts SplitDiscount(std::string_view text, double numericDiscount);

// The till department an item's location names when the shop keeps departments there
// (departmentFromLocation, header line 2): a whole number 1..20, else 0. With a
// department, COLLOCAZIONE is stored as the empty text; REPARTO always gets this value.
std::int32_t DepartmentOfLocation(std::string_view location, bool departmentFromLocation);

// An item's COLLOCAZIONE and REPARTO from its location line: the location moves into the
// department when DepartmentOfLocation gives one (COLLOCAZIONE then the empty text, not
// NULL); otherwise it stays and REPARTO is 0.
struct ItemLocation {
  std::string location;
  std::int32_t department = 0;
};
ItemLocation LocationAndDepartment(std::string_view location, bool departmentFromLocation);

// The counters of delivery notes ("B_") and invoices ("F_") are not stored: the import
// rebuilds them from the documents it wrote. Exact and case-sensitive.
bool IsRebuiltCounter(std::string_view counterTypeCode);

// The rebuilt counters' document types, as Kaltro numbers them (ConvertiTipoDocumento of
// "B_" and "F_"), and the header sections whose numbers they follow: TestataBolle the
// delivery notes', TestataFatture the invoices'. 0 for any other section.
inline constexpr std::int32_t kDeliveryNoteCounterType = 3;
inline constexpr std::int32_t kInvoiceCounterType = 4;
std::int32_t RebuiltCounterType(std::string_view headerSection);

// A prima nota entry's document id goes into the column the kind of its document names:
// "F_" ID_FATTURA, "FA" ID_FATT_ACC; any other kind stores no link (nullptr).
inline constexpr char kEntryInvoiceColumn[] = "ID_FATTURA";
inline constexpr char kEntryAccompanyingInvoiceColumn[] = "ID_FATT_ACC";
const char* EntryDocumentColumn(std::string_view createdBy);

// An entry without document date is dated by its registration, this column.
inline constexpr char kEntryRegistrationDateColumn[] = "DATA_REGISTRAZIONE";

// An entry's document number as stored: an empty line becomes ".".
std::string EntryDocumentNumber(std::string_view line);

// A VAT progressive with "." or "," anywhere cannot be numbered in Kaltro's VAT
// registers: the import stops on it.
bool IsDecimalVatProgressive(std::string_view line);

// A prima nota movement's link number as the work table keeps it for the journal's
// lookup: the rule integer or NULL; unset, no journal header can find the movement.
std::optional<std::int32_t> MovementLinkNumber(std::string_view line);

// A journal header asks for its prima nota movement only when its kind is exactly "M";
// other kinds, lower-case "m" included, belong to no movement.
bool AsksForMovement(std::string_view journalKind);

// The (entry, link) pair a journal header's movement lookup asks for, from its lines as
// read: the entry by the rule integer or NULL, -1 when unset; the link by the rule
// integer.
struct MovementKey {
  std::int32_t entry = -1;
  std::int32_t link = 0;
};
MovementKey JournalMovementKey(std::string_view entryLine, std::string_view linkLine);

// A journal row amount as stored: rounded to cents (RoundToDecimals with 2).
double RoundJournalAmount(double amount);
// The same from the line as read: the rule number or 0, rounded; an empty line is left
// to the rule alone (nullopt).
std::optional<double> RoundedJournalAmount(std::string_view line);

}  // namespace importer
