// The one message for errors nobody expected: number and description.
#include <gtest/gtest.h>

#include "legacy_archive/archive_error.h"
#include "extractor/core/extraction_error.h"

namespace {

using Kind = legacy_archive::ArchiveError::Kind;

// Wraps the error in an exception_ptr because describeError works on a captured exception, the way
// a catch-all site would hand it over.
template <typename E>
extractor::ErrorDescription describe(const E& error) {
  return extractor::describeError(std::make_exception_ptr(error));
}

TEST(ExtractionError, NumbersFollowTheLegacyRuntime) {
  // Mapping checked below: out_of_range gives 6 and length_error gives 9. ExtractionError keeps
  // its own number, ArchiveError Locked gives 3051 and QueryRefused gives 3078.
  EXPECT_EQ(describe(std::out_of_range("id")).number, 6);
  // The cause follows the legacy text, so that "Overflow" alone does not hide it.
  EXPECT_EQ(describe(std::out_of_range("id")).description, "Overflow: id");
  // As with 6, the legacy text for 9 comes first and the exception's own text follows after a
  // colon.
  EXPECT_EQ(describe(std::length_error("full")).description, "Indice non compreso nell'intervallo: full");
  EXPECT_EQ(describe(std::length_error("full")).number, 9);
  EXPECT_EQ(describe(extractor::ExtractionError(75, "Impossibile creare il file x")).number, 75);
  EXPECT_EQ(describe(legacy_archive::ArchiveError(Kind::Locked, "Archivio in uso")).number, 3051);
  EXPECT_EQ(describe(legacy_archive::ArchiveError(Kind::Locked, "Archivio in uso")).description, "Archivio in uso");
  EXPECT_EQ(describe(legacy_archive::ArchiveError(Kind::QueryRefused, "q")).number, 3078);
  // Any other std::runtime_error falls to 5.
  EXPECT_EQ(describe(std::runtime_error("altro")).number, 5);
}

TEST(ExtractionError, MessageKeepsTheBlankBeforeTheNumber) {
  // The expected text has a space between "n." and the number, and an empty line before the
  // description.
  EXPECT_EQ(extractor::unexpectedErrorMessage({6, "Overflow"}),
            "Si è verificato un errore imprevisto n. 6 descrizione dell'errore:\n\nOverflow");
}

}  // namespace
