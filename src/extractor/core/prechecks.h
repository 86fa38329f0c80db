// The four checks run on every legacy archive before anything is written: an archive
// structure older than this extractor, items listing the same supplier twice,
// accompanying invoices without a destination, journal entries that lost their
// movements. Each failed check gives a report telling the user what to repair with the
// legacy program.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace legacy_archive {
class Archive;
}

namespace extractor {

// Runs checks 1 to 4 in order, always all four. Returns the report of the LAST failed
// check (each failure replaces the previous report on screen, so the user repairs one
// problem per run), or nothing when all passed. Only check 1 turns an error into a
// failure; errors in checks 2 to 4 propagate to the caller's unexpected-error path.
std::optional<std::string> runPrechecks(legacy_archive::Archive& archive);

struct WrittenChange;

// The report of the memos the export file cannot carry (WrittenChange::Kind::
// MemoHoldsEndMarker, met while writing): what is wrong, what to do in the legacy
// program, then one line per memo naming section, key and field.
std::string memoMarkerReport(const std::vector<WrittenChange>& memos);

// The report as shown: for a company, "Azienda: <code>", an empty line, then the report.
std::string reportForCompany(const std::string& report, const std::string& companyCode);

// The single checks, for tests: each returns its report when it fails.
std::optional<std::string> checkArchiveStructure(legacy_archive::Archive& archive);
std::optional<std::string> checkOneSupplierPerItem(legacy_archive::Archive& archive);
std::optional<std::string> checkInvoiceDestinations(legacy_archive::Archive& archive);
std::optional<std::string> checkJournalMovements(legacy_archive::Archive& archive);

}  // namespace extractor
