// Legacy document-type codes to Kaltro document-type numbers.
//
// The legacy program names document kinds and numbered registers with short texts
// ("B_", "F_", "IVA_VEND2", ...); Kaltro numbers them. The print layouts and the
// document counters store the number.
#pragma once

#include <cstdint>
#include <string_view>

namespace importer {

// The message of a code outside the table: the run cannot store the record, so it ends
// as for a malformed file.
inline constexpr const char kUnknownDocumentTypeMessage[] = "Errore interno ConvertiTipoDocumento";

// "OC" 1, "P_" 2, "B_" 3, "F_" 4, "FA" 5, "OF" 6, "D1" 7, "STA_GIORN" 400; the VAT
// registers "IVA_ACQ", "IVA_VEND", "IVA_CORR" give 100, 200, 300, and followed by a
// number k give 99 + k, 199 + k, 299 + k (so IVA_ACQ and IVA_ACQ1 are the same
// register). Comparisons are exact and case-sensitive.
//
// Any other code throws exportfile::StructureError with kUnknownDocumentTypeMessage.
std::int32_t ConvertiTipoDocumento(std::string_view code);

}  // namespace importer
