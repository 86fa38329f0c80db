// The company's own data: the single row DATI_AZIENDA with ID 1, which every Kaltro
// database holds, is edited in place (an UPDATE of the columns that changed). The run
// has already cut its references to models, accounts and VAT codes; they come back only
// when the file carries a value.
//
// The file must hold exactly one record: none or several would leave the company
// settings undefined, and the run ends without committing its last transaction.
#include <cstdint>
#include <stdexcept>

#include "importer/core/generic_section.h"

namespace importer {
namespace sections {

namespace {

void RequireOneRecord(SectionContext&, const exportfile::catalogue::SectionSpec&, std::int32_t count) {
  if (count != 1) throw std::runtime_error("Ho trovato un numero errato di righe DatiAzienda");
}

}  // namespace

void register_company_data(SectionRegistry& registry) {
  SectionHooks company;
  company.afterCount = RequireOneRecord;
  RegisterGenericSection(registry, "DatiAzienda", company);
}

}  // namespace sections
}  // namespace importer
