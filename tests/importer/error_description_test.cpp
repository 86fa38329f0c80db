// What the fatal error dialog shows for each kind of error that ends a run.
#include <gtest/gtest.h>

#include "fbclient/exceptions.h"
#include "mvdb/errors.h"
#include "test_support.h"
#include "importer/core/error_description.h"
#include "importer/core/import_run.h"

namespace {

// Wraps the error in an exception_ptr, the same form a catch (...) block passes on through
// std::current_exception(), so every case goes through one entry point.
template <class E>
std::string Describe(const E& error) {
  return importer::DescribeException(std::make_exception_ptr(error));
}

TEST(ErrorDescription, UnreachableServerIsNamedBeforeTheEngineText) {
  // Both engine codes must be classed as Unavailable, and each must get the same prefix.
  for (long code : {335544375L, 335544721L}) {  // isc_unavailable, isc_network_error
    const MVDB::CDataErrorException error(
        fbclient::SQLException("Database::Connect", "Unable to complete network request", code, -902, "net"));
    ASSERT_EQ(error.GetErrorKind(), MVDB::Unavailable);
    // The server message and a blank line come first, with the engine's own text kept whole after
    // them.
    EXPECT_EQ(Describe(error), std::string("Impossibile connettersi al server\n\n") + error.what());
  }
}

TEST(ErrorDescription, OtherDatabaseErrorsShowTheirOwnText) {
  const MVDB::CDataErrorException error(
      fbclient::SQLException("Statement::Execute", "violation of PRIMARY or UNIQUE KEY", 335544665L, -803, "pk"));
  EXPECT_EQ(error.GetErrorKind(), MVDB::UniqueKey);
  // Any other database kind gets no prefix, so the shown text is exactly what().
  EXPECT_EQ(Describe(error), error.what());
}

TEST(ErrorDescription, ClientStandardAndUnknownErrors) {
  const fbclient::LogicException client("Statement::Get", "no such column");
  EXPECT_EQ(Describe(client), client.what());
  EXPECT_EQ(Describe(std::runtime_error("Errore: il file da importare non e' multiazienda")),
            "Errore: il file da importare non e' multiazienda");
  // A thrown value of no exception type, here an int, falls back to the generic Italian text.
  EXPECT_EQ(importer::DescribeException(std::make_exception_ptr(42)),
            "Non ci sono descrizioni disponibili per questo errore.");
}

TEST(ErrorDescription, NarrowTextsThatAreNotUtf8AreTakenAsLatin1) {
  // A lone 0xE9 byte is not valid UTF-8, so it is read as Latin-1 and re-encoded as the two bytes
  // C3 A9, while text that is already UTF-8 passes unchanged.
  EXPECT_EQ(Describe(std::runtime_error("perch\xE9")), "perch\xC3\xA9");
  EXPECT_EQ(Describe(std::runtime_error("perch\xC3\xA9")), "perch\xC3\xA9");
}

}  // namespace

namespace {

// A NUL byte in a text value of the file ends up in the statement; the text shown must
// still go on to the engine's message, which says what went wrong.
TEST(ErrorDescription, NulByteInAValueDoesNotHideTheEngineMessage) {
  importer_test::TempDir dir;
  importer_test::KaltroDevInstall(dir.path());
  importer_test::ExportFileBuilder file(2);
  file.emptySectionsUpTo("TabellaCDC")
      .section("TabellaCDC", {{std::string("A\0B", 3), "Sede"}, {std::string("A\0B", 3), "Filiale"}})
      .restOfFileEmpty();
  file.write(dir / "e.txt");
  importer_test::RecordingUi ui;
  importer::ImportRun run(ui, importer_test::LocalConnection());
  try {
    run.importSingleCompany(dir / "e.txt", dir / "Kaltro.fdb");
    FAIL() << "the repeated key was taken";
  } catch (...) {
    const std::string shown = importer::DescribeException(std::current_exception());
    EXPECT_EQ(shown.find('\0'), std::string::npos);
    EXPECT_NE(shown.find("violation of PRIMARY or UNIQUE KEY constraint \"PK_TAB_CDC\""), std::string::npos)
        << shown;
  }
  // The run's transaction is still open after the throw, so it is rolled back only once the
  // message has been checked.
  run.rollbackOpenTransaction();
}

}  // namespace
