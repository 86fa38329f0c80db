/*
 * Builds the statements that restart the two shared document sequences; a counter of 42 gives "...
 * RESTART WITH 42".
 */
#include "importer/core/document_sequences.h"

namespace importer {

std::string DocumentSequenceStatement(std::int32_t documentCounter) {
  return "ALTER SEQUENCE GEN_TESTATA_DOCUMENTI_ID RESTART WITH " + std::to_string(documentCounter);
}

std::string RowSequenceStatement(std::int32_t rowCounter) {
  return "ALTER SEQUENCE GEN_RIGHE_DOCUMENTI_ID RESTART WITH " + std::to_string(rowCounter);
}

}  // namespace importer
