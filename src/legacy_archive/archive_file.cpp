#include "legacy_archive/archive_file.h"

#include <cstring>

#include "legacy_archive/archive_error.h"
#include "legacy_archive/archive_protection.h"
#include "platform/exclusive_read_file.h"

namespace legacy_archive {
namespace {

constexpr char kJetSignature[] = "Standard Jet DB";
constexpr char kAceSignature[] = "Standard ACE DB";
constexpr int kSignatureOffset = 4;
constexpr int kVersionOffset = 0x14;

constexpr char kOpenElsewhere[] = "l'archivio è aperto da un altro programma: chiudere Dunvex";

// "Dunvex.mdb" -> "Dunvex.ldb", in the letter case of the archive's extension.
std::string lockFileBeside(const std::string& archive) {
  const std::size_t dot = archive.find_last_of('.');
  const std::size_t slash = archive.find_last_of("/\\");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return archive + ".ldb";
  const bool upper = dot + 1 < archive.size() && archive[dot + 1] == 'M';
  return archive.substr(0, dot) + (upper ? ".LDB" : ".ldb");
}

[[noreturn]] void refuse(ArchiveError::Kind kind, const std::string& path, const std::string& why) {
  throw ArchiveError(kind, "Archivio \"" + path + "\": " + why);
}

}  // namespace

ArchiveFile::ArchiveFile(const std::string& path) : path_(path) {
  // The legacy program and a second extractor must not work on the archive while we read
  // it: the exclusive hold, kept until release(), stands in for Jet's exclusive open.
  platform::ExclusiveReadFile::Refusal refusal;
  std::string why;
  file_ = platform::ExclusiveReadFile::open(path, refusal, why);
  if (!file_) {
    if (refusal == platform::ExclusiveReadFile::Refusal::InUse)
      refuse(ArchiveError::Kind::Locked, path, kOpenElsewhere);
    refuse(refusal == platform::ExclusiveReadFile::Refusal::Locked ? ArchiveError::Kind::Locked
                                                                   : ArchiveError::Kind::Missing,
           path, why);
  }
  // Access keeps "<name>.ldb" beside an archive it has open, locked while it is in use; one
  // that nobody holds is only left over from a program that ended, and does not count.
  if (platform::lockedByAnotherProcess(lockFileBeside(path))) {
    release();
    refuse(ArchiveError::Kind::Locked, path, kOpenElsewhere);
  }

  unsigned char header[kVersionOffset + 1] = {};
  const long long got = file_->readAt(header, sizeof header, 0);
  bool jet = got == static_cast<long long>(sizeof header) && header[0] == 0 && header[1] == 1 &&
             header[2] == 0 && header[3] == 0 &&
             (std::memcmp(header + kSignatureOffset, kJetSignature, sizeof kJetSignature - 1) == 0 ||
              std::memcmp(header + kSignatureOffset, kAceSignature, sizeof kAceSignature - 1) == 0);
  if (!jet) {
    release();
    refuse(ArchiveError::Kind::NotAnArchive, path, "non è un archivio Access");
  }
  unsigned version = header[kVersionOffset];
  if (version > 6) {
    release();
    refuse(ArchiveError::Kind::NotAnArchive, path, "versione del formato Access sconosciuta");
  }
  jet4_ = version != 0;
  unsigned char scrambled[kProtectionHeaderSize] = {};
  if (file_->readAt(scrambled, sizeof scrambled, 0) == static_cast<long long>(sizeof scrambled)) {
    if (!creationDateInCalendar(scrambled, jet4_)) {
      release();
      refuse(ArchiveError::Kind::NotAnArchive, path, "il file è danneggiato (data di creazione non valida)");
    }
    const std::string protection = protectionOf(scrambled, jet4_);
    if (!protection.empty()) {
      release();
      refuse(ArchiveError::Kind::Protected, path,
             "il file è " + protection + ": rimuovere la protezione con Microsoft Access e ripetere l'operazione");
    }
  }
  const long long pageSize = jet4_ ? 4096 : 2048;
  // A file cut short or padded is damaged: libmdb would read past its end or trust pages
  // that are not there. Page 0 is the header, page 1 the first usage map, page 2 the catalogue.
  const long long size = file_->size();
  if (size % pageSize != 0 || size < 3 * pageSize) {
    release();
    refuse(ArchiveError::Kind::NotAnArchive, path, "il file è danneggiato (dimensione non valida)");
  }
  pageCount_ = size / pageSize;
}

ArchiveFile::~ArchiveFile() { release(); }

void ArchiveFile::release() { file_.reset(); }

}  // namespace legacy_archive
