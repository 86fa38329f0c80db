#include "extractor/core/extraction_error.h"

#include <ios>

#include "legacy_archive/archive_error.h"
#include "platform/atomic_output_file.h"

namespace extractor {

namespace {

// The database engine's own numbers for the same situations.
int archiveErrorNumber(legacy_archive::ArchiveError::Kind kind) {
  using Kind = legacy_archive::ArchiveError::Kind;
  switch (kind) {
    case Kind::Missing: return 3024;       // file not found
    case Kind::Locked: return 3051;        // file already in use
    case Kind::NotAnArchive: return 3343;  // unrecognised database format
    case Kind::QueryRefused: return 3078;  // input table or query not found
    case Kind::NoSuchField: return 3265;   // item not found in this collection
    case Kind::Misuse: return 3021;        // no current record
    case Kind::Protected: return 3031;     // not a valid password
    case Kind::UnreadableColumn: return 3259;  // invalid field data type
  }
  return 3000;
}

}  // namespace

ErrorDescription describeError(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const ExtractionError& e) {
    return {e.number(), e.what()};
  } catch (const platform::OutputFileError& e) {
    // The description names the file and the cause (a full disk above all).
    return {e.kind() == platform::OutputFileError::Kind::DiskFull ? ExtractionError::kDiskFull
                                                                  : ExtractionError::kFileAccess,
            e.what()};
  } catch (const legacy_archive::ArchiveError& e) {
    return {archiveErrorNumber(e.kind()), e.what()};
  } catch (const std::length_error& e) {
    return {ExtractionError::kSubscriptOutOfRange, std::string("Indice non compreso nell'intervallo: ") + e.what()};
  } catch (const std::out_of_range& e) {
    return {ExtractionError::kOverflow, std::string("Overflow: ") + e.what()};
  } catch (const std::ios_base::failure& e) {
    return {ExtractionError::kFileAccess, "Errore di accesso al percorso/file"};
  } catch (const std::exception& e) {
    return {5, e.what()};
  } catch (...) {
    return {5, "Errore sconosciuto"};
  }
}

std::string unexpectedErrorMessage(const ErrorDescription& error) {
  // The number keeps the blank the legacy runtime put in front of positive numbers.
  const std::string number = (error.number >= 0 ? " " : "") + std::to_string(error.number);
  return "Si è verificato un errore imprevisto n." + number + " descrizione dell'errore:\n\n" + error.description;
}

std::string unexpectedErrorMessage(std::exception_ptr error) { return unexpectedErrorMessage(describeError(error)); }

}  // namespace extractor
