// The rows of the legacy print layouts that the export leaves out: the rows area of
// delivery notes and accompanying invoices, which Kaltro lays out by itself
// ("B_" R 300, "B_" T 2100, "FA" R 150, "FA" T 5400).
#pragma once

namespace legacy_archive {
class Snapshot;
}

namespace extractor {

// True for a StampaPersonalizzata row (fields TipoDocumento, TestataRighe, NumeroOrdine)
// the export leaves out. A row with a Null in any of the three fields is never left out.
bool isExcludedLayoutRow(legacy_archive::Snapshot& row);

}  // namespace extractor
