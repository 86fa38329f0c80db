#include "importer/core/document_type_codes.h"

#include <limits>

#include "exportfile/import_rules.h"
#include "exportfile/structure_error.h"

namespace importer {

namespace {

struct FixedCode {
  std::string_view code;
  std::int32_t number;
};

constexpr FixedCode kDocumentKinds[] = {{"OC", 1}, {"P_", 2}, {"B_", 3}, {"F_", 4},
                                        {"FA", 5}, {"OF", 6}, {"D1", 7}};

struct RegisterPrefix {
  std::string_view prefix;
  std::int64_t base;
};

constexpr RegisterPrefix kVatRegisters[] = {{"IVA_ACQ", 100}, {"IVA_VEND", 200}, {"IVA_CORR", 300}};

// Register number of a code that starts with the prefix: the base for the bare prefix,
// otherwise base + k - 1 with k read by the integer rule from what follows (0 when no
// digits follow). 0 means "not this register", as does a number no 32-bit column holds.
std::int32_t RegisterNumber(std::string_view code, const RegisterPrefix& r) {
  if (code.size() < r.prefix.size() || code.substr(0, r.prefix.size()) != r.prefix) return 0;
  if (code.size() == r.prefix.size()) return static_cast<std::int32_t>(r.base);
  const std::int64_t k = exportfile::rules::integer(code.substr(r.prefix.size()));
  const std::int64_t number = r.base + k - 1;
  if (number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max()) return 0;
  return static_cast<std::int32_t>(number);
}

}  // namespace

std::int32_t ConvertiTipoDocumento(std::string_view code) {
  for (const FixedCode& kind : kDocumentKinds) {
    if (code == kind.code) return kind.number;
  }
  if (code == "STA_GIORN") return 400;
  for (const RegisterPrefix& r : kVatRegisters) {
    if (const std::int32_t number = RegisterNumber(code, r); number != 0) return number;
  }
  throw exportfile::StructureError::withMessage(kUnknownDocumentTypeMessage);
}

}  // namespace importer
