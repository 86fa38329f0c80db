// ConvertiTipoDocumento on its own: every row of the code table, the register numbers,
// and the codes that must stop the run.
#include <gtest/gtest.h>

#include <string>

#include "exportfile/structure_error.h"
#include "importer/core/document_type_codes.h"

namespace {

TEST(ConvertiTipoDocumento, KnownCodes) {
  struct Case {
    const char* code;
    int number;
  };
  const Case cases[] = {
      {"OC", 1},          {"P_", 2},          {"B_", 3},          {"F_", 4},           {"FA", 5},
      {"OF", 6},          {"D1", 7},          {"STA_GIORN", 400},
      // The bare register prefix and the first register are the same register.
      {"IVA_ACQ", 100},   {"IVA_ACQ1", 100},  {"IVA_ACQ2", 101},  {"IVA_ACQ12", 111},
      {"IVA_VEND", 200},  {"IVA_VEND1", 200}, {"IVA_VEND2", 201}, {"IVA_VEND3", 202},
      {"IVA_CORR", 300},  {"IVA_CORR1", 300}, {"IVA_CORR4", 303},
      // What follows the prefix is read by the integer rule: no digits count as 0.
      {"IVA_ACQ0", 99},   {"IVA_ACQX", 99},   {"IVA_VEND2bis", 201},
  };
  for (const Case& c : cases) EXPECT_EQ(c.number, importer::ConvertiTipoDocumento(c.code)) << c.code;
}

TEST(ConvertiTipoDocumento, UnknownCodesAreStructureErrors) {
  const char* const codes[] = {
      "oc", "XX", "", "B", "B_ ", " B_", "iva_acq", "IVA_AC", "STA_GIORN1", "IVA_",
      // A register number that works out to 0 counts as no match.
      "IVA_ACQ-99", "IVA_VEND-199",
      // Beyond what a 32-bit column holds.
      "IVA_CORR99999999999",
  };
  for (const char* code : codes) {
    try {
      importer::ConvertiTipoDocumento(code);
      ADD_FAILURE() << "no error for \"" << code << "\"";
    } catch (const exportfile::StructureError& e) {
      EXPECT_STREQ("Errore interno ConvertiTipoDocumento", e.what()) << code;
    }
  }
}

}  // namespace
