#include "importer/core/error_description.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "fbclient/exceptions.h"
#include "mvdb/errors.h"
#include "platform/atomic_output_file.h"

namespace importer {

namespace {

// Length of the valid UTF-8 sequence starting at text[i], or 0.
std::size_t utf8SequenceLength(const std::string& text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length;
  unsigned minimum;
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) { length = 2; minimum = 0x80; }
  else if ((lead & 0xF0) == 0xE0) { length = 3; minimum = 0x800; }
  else if ((lead & 0xF8) == 0xF0) { length = 4; minimum = 0x10000; }
  else return 0;
  if (i + length > text.size()) return 0;
  unsigned code = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

bool isDiskFull(int error) {
#ifdef EDQUOT
  if (error == EDQUOT) return true;
#endif
  return error == ENOSPC;
}

std::string quoted(const std::string& path) { return "\"" + path + "\""; }

// The system's error in the user's words where we know it.
std::string causeOf(int error) {
  switch (error) {
    case ENOENT: return "il file o la cartella non esiste";
    case EACCES:
    case EPERM: return "permesso negato";
    case EROFS: return "il disco è protetto dalla scrittura";
    case EISDIR: return "al suo posto c'è una cartella";
    case ENOTDIR: return "una parte del percorso non è una cartella";
    case EEXIST: return "il file esiste già";
    default: return std::strerror(error);
  }
}

const char kFreeSomeSpace[] = ".\nLiberare spazio sul disco e ripetere l'operazione.";

// A full disk or a size limit met while writing path (the engine's file, a copy's
// destination); what when the path is not known.
std::string fullDiskText(int error, const std::string& path, const std::string& what) {
  if (error == EFBIG) {
    return (path.empty() ? std::string("Un file") : "Il file " + quoted(path)) +
           " ha raggiunto la dimensione massima consentita: scrittura interrotta";
  }
  return "Disco pieno " + (path.empty() ? what : "durante la scrittura del file " + quoted(path)) + kFreeSomeSpace;
}

// The system error of a file-system error. The standard library's copy reports a copy
// cut short by a full disk as an I/O error: when the destination's disk has no room left
// for the source, that is what it was.
int systemErrorOf(const std::filesystem::filesystem_error& e) {
  const int error = e.code().value();
  if (error != EIO || e.path2().empty()) return error;
  std::error_code ignored;
  const std::uintmax_t size = std::filesystem::file_size(e.path1(), ignored);
  if (ignored) return error;
  // The destination's folder may be gone already (a private folder removed while the
  // error travelled): its nearest remaining parent lies on the same disk.
  for (std::filesystem::path folder = e.path2().parent_path(); !folder.empty(); folder = folder.parent_path()) {
    const std::filesystem::space_info room = std::filesystem::space(folder, ignored);
    if (!ignored) return room.available < size ? ENOSPC : error;
    if (folder == folder.parent_path()) break;
  }
  return error;
}

std::string fileSystemErrorText(const std::filesystem::filesystem_error& e) {
  const int error = systemErrorOf(e);
  const std::string from = e.path1().u8string(), to = e.path2().u8string();
  if (isDiskFull(error) || error == EFBIG) {
    if (!to.empty() && error != EFBIG)
      return "Disco pieno durante la copia del file " + quoted(from) + " in " + quoted(to) + kFreeSomeSpace;
    return fullDiskText(error, to.empty() ? from : to, "");
  }
  if (!to.empty()) return "Impossibile copiare il file " + quoted(from) + " in " + quoted(to) + ": " + causeOf(error);
  if (!from.empty()) return "Errore sul file " + quoted(from) + ": " + causeOf(error);
  return "Errore nell'accesso ai file: " + causeOf(error);
}

}  // namespace

std::string DiskFullMessage(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const MVDB::CDataErrorException& e) {
    if (isDiskFull(e.SystemError()) || e.SystemError() == EFBIG)
      return fullDiskText(e.SystemError(), e.IoFile(), "durante la scrittura nel database");
  } catch (const fbclient::SQLException& e) {
    if (isDiskFull(e.SystemError()) || e.SystemError() == EFBIG)
      return fullDiskText(e.SystemError(), e.IoFile(), "durante la scrittura nel database");
  } catch (const platform::OutputFileError& e) {
    if (e.kind() == platform::OutputFileError::Kind::DiskFull) return e.what();
  } catch (const std::filesystem::filesystem_error& e) {
    if (isDiskFull(systemErrorOf(e)) || systemErrorOf(e) == EFBIG) return fileSystemErrorText(e);
  } catch (...) {}
  return "";
}

std::string ToValidUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = utf8SequenceLength(text, i);
    if (length > 0) {
      out.append(text, i, length);
      i += length;
    } else {
      const auto latin1 = static_cast<unsigned char>(text[i++]);
      out += static_cast<char>(0xC0 | (latin1 >> 6));
      out += static_cast<char>(0x80 | (latin1 & 0x3F));
    }
  }
  return out;
}

std::string DescribeException(std::exception_ptr error) {
  if (std::string full = DiskFullMessage(error); !full.empty()) return ToValidUtf8(full);
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::filesystem::filesystem_error& e) {
    return ToValidUtf8(fileSystemErrorText(e));
  } catch (const MVDB::CDataErrorException& e) {
    if (e.GetErrorKind() == MVDB::Unavailable) return "Impossibile connettersi al server\n\n" + ToValidUtf8(e.what());
    return ToValidUtf8(e.what());
  } catch (const fbclient::Exception& e) { return ToValidUtf8(e.what()); } catch (const std::exception& e) {
    return ToValidUtf8(e.what());
  } catch (...) {}
  return "Non ci sono descrizioni disponibili per questo errore.";
}

}  // namespace importer
