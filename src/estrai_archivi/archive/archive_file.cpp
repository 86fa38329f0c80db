#include "estrai_archivi/archive/archive_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "estrai_archivi/archive/archive_error.h"
#include "estrai_archivi/archive/archive_protection.h"

namespace legacy_archive {
namespace {

constexpr char kJetSignature[] = "Standard Jet DB";
constexpr char kAceSignature[] = "Standard ACE DB";
constexpr int kSignatureOffset = 4;
constexpr int kVersionOffset = 0x14;

[[noreturn]] void refuse(ArchiveError::Kind kind, const std::string& path, const std::string& why) {
  throw ArchiveError(kind, "Archivio \"" + path + "\": " + why);
}

// Why a path that is not a regular file cannot be an archive.
std::string notAFile(mode_t mode) {
  if (S_ISDIR(mode)) return "è una cartella, non un file";
  if (S_ISFIFO(mode)) return "è una pipe (FIFO), non un file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "è un dispositivo, non un file";
  if (S_ISSOCK(mode)) return "è un socket, non un file";
  return "non è un file";
}

}  // namespace

ArchiveFile::ArchiveFile(const std::string& path) : path_(path) {
  // Only a regular file is opened: opening a FIFO waits for a writer that never comes,
  // and opening a device can act on it (a terminal, a tape).
  struct stat named {};
  if (::stat(path.c_str(), &named) != 0) {
    refuse(ArchiveError::Kind::Missing, path,
           errno == ENOENT ? "il file non esiste" : std::string("impossibile aprire il file (") + std::strerror(errno) + ")");
  }
  if (!S_ISREG(named.st_mode)) refuse(ArchiveError::Kind::Missing, path, notAFile(named.st_mode));
  // Non-blocking and without a controlling terminal, in case the name now leads elsewhere;
  // fstat below checks what was really opened.
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd_ < 0) {
    refuse(ArchiveError::Kind::Missing, path,
           errno == ENOENT ? "il file non esiste" : std::string("impossibile aprire il file (") + std::strerror(errno) + ")");
  }
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    const mode_t mode = st.st_mode;
    release();
    refuse(ArchiveError::Kind::Missing, path, notAFile(mode));
  }
  // The legacy program and a second extractor must not work on the archive while we read
  // it: an advisory exclusive lock, held until release(), stands in for Jet's exclusive open.
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    release();
    if (err == EWOULDBLOCK) refuse(ArchiveError::Kind::Locked, path, "il file è in uso da un altro programma");
    refuse(ArchiveError::Kind::Locked, path, std::string("impossibile bloccare il file (") + std::strerror(err) + ")");
  }

  unsigned char header[kVersionOffset + 1] = {};
  ssize_t got = ::pread(fd_, header, sizeof header, 0);
  bool jet = got == static_cast<ssize_t>(sizeof header) && header[0] == 0 && header[1] == 1 &&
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
  if (::pread(fd_, scrambled, sizeof scrambled, 0) == static_cast<ssize_t>(sizeof scrambled)) {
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
  if (st.st_size % pageSize != 0 || st.st_size < 3 * pageSize) {
    release();
    refuse(ArchiveError::Kind::NotAnArchive, path, "il file è danneggiato (dimensione non valida)");
  }
  pageCount_ = st.st_size / pageSize;
}

ArchiveFile::~ArchiveFile() { release(); }

void ArchiveFile::release() {
  if (fd_ >= 0) {
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
  }
}

}  // namespace legacy_archive
