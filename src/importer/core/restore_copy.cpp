/*
 * Takes a copy of the databases a migration run may change, and later puts them back from it.
 * SingleCompanyContents and MultiCompanyContents decide which existing files to copy and which
 * company databases the run will create. TakeRestoreCopy builds the copy in a ".nuova" sibling
 * folder, writing each file through AtomicOutputFile and the tab-separated list last, then swaps
 * it into place. RestoreKaltroFolder reads that list back through ReadList, takes the same
 * exclusive holds a run takes, and checks every copied file's size and SHA-256. Only after those
 * checks does it write the files back and delete the listed new databases; CompanyDatabasesChanged
 * and RestoreAdvice read the same list or phrase the advice for a stopped run.
 */
#include "importer/core/restore_copy.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/atomic_output_file.h"
#include "platform/exclusive_hold.h"
#include "importer/core/company_codes.h"
#include "platform/sha256.h"
#include "platform/kaltro_installation.h"

namespace importer {

namespace {

namespace fs = std::filesystem;

// Name of the list inside the copy folder; TakeRestoreCopy writes it last, so a copy folder
// without it is rejected by ReadList.
const char kListName[] = "elenco.txt";
// Must be the exact first line of the list; ReadList refuses any list whose first line differs.
const char kListTitle[] = "Copia degli archivi Kaltro prima della migrazione";
// The new copy is built under the final folder name plus this suffix and renamed into place only
// once whole.
const char kFreshSuffix[] = ".nuova";
// During the swap the previous copy is moved aside under this suffix, then deleted.
const char kOldSuffix[] = ".vecchia";
// Appended to every error raised before any database was written.
const char kNothingChanged[] = "Gli archivi Kaltro non sono stati modificati.";
// Left free beside the copy: the run itself needs room for its lock files and the
// engine's own work.
constexpr std::uintmax_t kSpaceMargin = 16u << 20;

fs::path Path(const std::string& utf8) { return fs::u8path(utf8); }

// Rounds up to whole mebibytes: 1 byte gives "1 MB", 1048576 gives "1 MB", 1048577 gives "2 MB", 0
// gives "0 MB".
std::string Megabytes(std::uintmax_t bytes) { return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MB"; }

// Byte count and hex SHA-256 digest of a file, compared field by field against the list.
struct Fingerprint {
  std::uintmax_t size = 0;
  std::string sha256;
};

struct ListedFile {
  std::string name;
  Fingerprint fingerprint;
  // Default for a freshly built entry; ReadList overwrites it from the octal field of the line.
  fs::perms permissions = fs::perms::owner_read | fs::perms::owner_write;
};

// Parsed form of the list: the "creata" text, the "file" lines in list order and the "nuovo"
// names.
struct CopyList {
  std::string takenAt;
  std::vector<ListedFile> files;
  std::vector<std::string> newDatabases;
};

// Reads the file whole, handing each piece to sink; its size and digest.
template <typename Sink>
Fingerprint ReadThrough(const std::string& file, Sink&& sink) {
  std::ifstream in(Path(file), std::ios::binary);
  if (!in) throw RestoreCopyError("Impossibile leggere il file " + file + ".");
  // Reads 1 MiB at a time, so memory use does not grow with the database size.
  std::vector<char> buffer(1u << 20);
  platform::Sha256 digest;
  Fingerprint fingerprint;
  while (in) {
    // A short final read sets failbit, but gcount still reports the bytes that arrived, so the
    // last partial chunk is hashed and handed on before the loop ends.
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const std::size_t got = static_cast<std::size_t>(in.gcount());
    // Reached on an empty file, or when the previous read ended exactly at end of file.
    if (got == 0) break;
    digest.update(buffer.data(), got);
    sink(buffer.data(), got);
    fingerprint.size += got;
  }
  // Only badbit marks a real I/O error; eof and failbit are the normal end of the loop.
  if (in.bad()) throw RestoreCopyError("Errore di lettura del file " + file + ".");
  fingerprint.sha256 = digest.hexDigest();
  return fingerprint;
}

Fingerprint FingerprintOf(const std::string& file) {
  // Hashes without writing anywhere; used to check the copy before a restore.
  return ReadThrough(file, [](const char*, std::size_t) {});
}

// Copies from into a new file at to, synced to disk before it takes its name.
Fingerprint CopyDurably(const std::string& from, const std::string& to) {
  platform::AtomicOutputFile out(to);
  std::ostream& stream = out.stream();
  const Fingerprint fingerprint = ReadThrough(
      from, [&stream](const char* data, std::size_t size) { stream.write(data, static_cast<std::streamsize>(size)); });
  // Reached only after ReadThrough returned, so a read error throws past the commit and nothing
  // takes the name at to.
  out.commit();
  return fingerprint;
}

std::string Now() {
  const std::time_t now = std::time(nullptr);
  char text[32] = "";
  // Date, then time with dots between hour, minute and second; the text holds no tab, so it fits a
  // single list field.
  std::strftime(text, sizeof text, "%Y-%m-%d %H.%M.%S", std::localtime(&now));
  return text;
}

// Splits on tabs. A trailing tab adds no empty field ("a\t" gives one field) and an empty line
// gives none, which ReadList rejects.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, '\t')) fields.push_back(field);
  return fields;
}

// Names from the list are appended to folder paths, so separators, "." and ".." are refused to
// keep every entry inside the folder.
bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos;
}

// The list of the copy in copyFolder; throws when it is missing or not whole.
CopyList ReadList(const std::string& copyFolder, const std::string& kaltroFolder) {
  // copyFolder is expected to end with "/"; both callers append it.
  const std::string listFile = copyFolder + kListName;
  std::error_code error;
  if (!fs::is_regular_file(Path(listFile), error)) {
    throw RestoreCopyError("Nessuna copia da ripristinare nella cartella " + kaltroFolder +
                           ": manca la copia degli archivi che la migrazione fa prima di scrivere (\"" +
                           platform::KaltroInstallation::kRestoreCopyFolder + "/" + kListName + "\").\n" +
                           kNothingChanged);
  }
  // Builds the error without throwing it; every caller throws the result.
  const auto damaged = [&](const std::string& why) {
    return RestoreCopyError("La copia " + copyFolder + " non è utilizzabile: " + why + ".\n" + kNothingChanged);
  };
  std::ifstream in(Path(listFile), std::ios::binary);
  std::string line;
  if (!std::getline(in, line) || line != kListTitle) throw damaged("il suo elenco non è riconoscibile");
  CopyList list;
  bool ended = false;
  // Stops at "fine"; any lines after it are not read.
  while (!ended && std::getline(in, line)) {
    const std::vector<std::string> fields = Fields(line);
    if (fields.empty()) throw damaged("il suo elenco contiene una riga vuota");
    // A repeated "creata" line overwrites the earlier value.
    if (fields[0] == "creata" && fields.size() == 2) {
      list.takenAt = fields[1];
    } else if (fields[0] == "file" && fields.size() == 5 && IsPlainName(fields[1]) && fields[3].size() == 64) {
      ListedFile file;
      file.name = fields[1];
      try {
        file.fingerprint.size = std::stoull(fields[2]);
        // stoull/stoul stop at the first character they cannot parse, so "12x" reads as 12. The
        // mode is read in base 8 and masked, so "644" gives owner rw, group r, other r.
        file.permissions = static_cast<fs::perms>(std::stoul(fields[4], nullptr, 8)) & fs::perms::mask;
      } catch (const std::exception&) {
        throw damaged("il suo elenco contiene una riga non valida: " + line);
      }
      file.fingerprint.sha256 = fields[3];
      list.files.push_back(file);
    } else if (fields[0] == "nuovo" && fields.size() == 2 && IsPlainName(fields[1])) {
      list.newDatabases.push_back(fields[1]);
    } else if (fields[0] == "fine" && fields.size() == 1) {
      ended = true;
    } else {
      // An unknown tag, or a known tag with the wrong field count or a name that is not plain.
      throw damaged("il suo elenco contiene una riga non valida: " + line);
    }
  }
  if (!ended) throw damaged("il suo elenco è incompleto");
  // A list with no "file" line would restore nothing, so it counts as damaged.
  if (list.files.empty()) throw damaged("il suo elenco non nomina alcun archivio");
  return list;
}

}  // namespace

RestoreCopyContents SingleCompanyContents(const std::string& databaseName) {
  RestoreCopyContents contents;
  contents.files.push_back(databaseName);
  return contents;
}

// The register comes first, then every regular company database file found in the folder sorted by
// name, then the databases for codes that have no file yet.
RestoreCopyContents MultiCompanyContents(const std::string& kaltroFolder, const std::vector<std::string>& codes) {
  RestoreCopyContents contents;
  contents.files.push_back(platform::KaltroInstallation::kCompanyRegister);
  std::vector<std::string> companies;
  std::error_code error;
  // With an error code, a failing iterator simply yields no entries; the error is checked after
  // the loop.
  for (const fs::directory_entry& entry : fs::directory_iterator(Path(kaltroFolder), error)) {
    const std::string name = entry.path().filename().u8string();
    const bool companyDatabase = platform::KaltroInstallation::isCompanyDatabaseName(name);
    std::error_code kind;
    // An entry whose type cannot be read is treated as not a regular file and is skipped.
    if (companyDatabase && entry.is_regular_file(kind)) companies.push_back(name);
  }
  if (error) throw RestoreCopyError("Impossibile leggere la cartella " + kaltroFolder + ".\n" + kNothingChanged);
  // Sorting makes the copy order and the list order independent of directory enumeration.
  std::sort(companies.begin(), companies.end());
  contents.files.insert(contents.files.end(), companies.begin(), companies.end());
  for (const std::string& code : codes) {
    const std::string name = platform::KaltroInstallation::companyDatabaseName(code);
    // Skips codes whose database already exists and repeated codes: codes {"A","A"} with no file
    // for A add one name.
    if (std::find(companies.begin(), companies.end(), name) == companies.end() &&
        std::find(contents.newDatabases.begin(), contents.newDatabases.end(), name) == contents.newDatabases.end())
      contents.newDatabases.push_back(name);
  }
  return contents;
}

std::string TakeRestoreCopy(const std::string& kaltroFolder, const RestoreCopyContents& contents) {
  const std::string finalFolder = platform::KaltroInstallation(kaltroFolder).restoreCopyFolder();
  const std::string fresh = finalFolder + kFreshSuffix;
  const std::string old = finalFolder + kOldSuffix;
  const auto failed = [&](const std::string& why) {
    return RestoreCopyError("Impossibile fare la copia degli archivi Kaltro prima della migrazione (" + finalFolder +
                            "): " + why + "\nLa migrazione non è iniziata. " + kNothingChanged);
  };

  // Sum of the sizes of the files to copy, checked against free space before anything is created.
  std::uintmax_t needed = 0;
  for (const std::string& name : contents.files) {
    std::error_code error;
    // kaltroFolder ends with a separator, so plain concatenation builds the path.
    const std::uintmax_t size = fs::file_size(Path(kaltroFolder + name), error);
    if (error) throw failed("impossibile leggere " + kaltroFolder + name + ".");
    needed += size;
  }
  std::error_code error;
  const fs::space_info space = fs::space(Path(kaltroFolder), error);
  // If the free space cannot be read, the check is skipped and the copy is attempted. Example:
  // needed 100 MiB with 110 MiB available fails, since 110 < 100 + 16, and the message says "116
  // MB" needed and "110 MB" free.
  if (!error && space.available < needed + kSpaceMargin) {
    throw failed("Disco pieno: la copia richiede " + Megabytes(needed + kSpaceMargin) + " e nella cartella " +
                 kaltroFolder + " ne restano liberi " + Megabytes(space.available) +
                 ". Liberare spazio su disco e ripetere la migrazione.");
  }

  try {
    // What a run killed while it copied left behind.
    fs::remove_all(Path(fresh));
    fs::remove_all(Path(old));
    // Throws filesystem_error if the folder cannot be created; the catch below removes what was
    // made and reports it.
    fs::create_directory(Path(fresh));
    fs::permissions(Path(fresh), fs::perms::owner_all);

    std::ostringstream list;
    list << kListTitle << "\ncreata\t" << Now() << "\n";
    for (const std::string& name : contents.files) {
      // Mode bits are taken from the source before copying, so a restore can set them back.
      const fs::perms permissions = fs::status(Path(kaltroFolder + name)).permissions() & fs::perms::mask;
      // The list records the size and digest of the bytes actually read and written, not a
      // separate read of the source.
      const Fingerprint copied = CopyDurably(kaltroFolder + name, fresh + "/" + name);
      // Switches back to decimal after the octal mode, so the next line's size is written in base
      // 10.
      list << "file\t" << name << '\t' << copied.size << '\t' << copied.sha256 << '\t' << std::oct
           << static_cast<unsigned>(permissions) << std::dec << "\n";
    }
    for (const std::string& name : contents.newDatabases) list << "nuovo\t" << name << "\n";
    list << "fine\n";
    {
      // The list is written after every file, so its presence in the final folder means all listed
      // files were committed.
      platform::AtomicOutputFile listFile(fresh + "/" + kListName);
      listFile.stream() << list.str();
      listFile.commit();
    }

    // Order of the swap: the old copy is moved aside, the new one takes the final name, then the
    // old one is deleted. The previous copy therefore exists until the new one is in place.
    if (fs::exists(Path(finalFolder))) fs::rename(Path(finalFolder), Path(old));
    fs::rename(Path(fresh), Path(finalFolder));
    // Failure to delete the old copy is ignored; the next run removes it in its cleanup step.
    fs::remove_all(Path(old), error);
  } catch (const platform::OutputFileError& e) {
    fs::remove_all(Path(fresh), error);
    throw failed(e.what());
  } catch (const RestoreCopyError& e) {
    fs::remove_all(Path(fresh), error);
    throw failed(e.what());
  } catch (const fs::filesystem_error& e) {
    fs::remove_all(Path(fresh), error);
    // Disk-full errors get the same "Disco pieno" prefix as the space check above.
    throw failed(std::string(e.code() == std::errc::no_space_on_device ? "Disco pieno: " : "") +
                 "errore del file system su " + e.path1().u8string() + " (" + e.code().message() + ").");
  }
  return finalFolder;
}

RestoreResult RestoreKaltroFolder(const std::string& kaltroFolder) {
  RestoreResult result;
  result.copyFolder = platform::KaltroInstallation(kaltroFolder).restoreCopyFolder();
  const std::string copy = result.copyFolder + "/";
  // Throws before any hold is taken if the list is missing or damaged.
  const CopyList list = ReadList(copy, kaltroFolder);
  result.takenAt = list.takenAt;

  // The holds of a run, in its order (the register first): no run writes meanwhile, and
  // none is writing now.
  std::vector<std::unique_ptr<platform::ExclusiveHold>> holds;
  std::vector<std::string> names;
  for (const ListedFile& file : list.files) names.push_back(file.name);
  // Hold order follows the list: listed files first (the register first in multi-company), then
  // the new databases.
  names.insert(names.end(), list.newDatabases.begin(), list.newDatabases.end());
  for (const std::string& name : names) {
    std::unique_ptr<platform::ExclusiveHold> hold;
    try {
      // A null result means another process holds the file; a runtime_error from taking the hold
      // is rewrapped with the "nothing changed" text.
      hold = platform::ExclusiveHold::tryTake(platform::KaltroInstallation::holdFileOf(kaltroFolder + name));
    } catch (const std::runtime_error& e) {
      throw RestoreCopyError(std::string(e.what()) + "\nRipristino non eseguito. " + kNothingChanged);
    }
    if (!hold) {
      throw RestoreCopyError("Un'importazione sta scrivendo nell'archivio " + kaltroFolder + name +
                             ": il ripristino non può iniziare finché non termina.\n" + kNothingChanged);
    }
    // The holds stay in the vector until the function returns, so they cover the checks and all
    // writes, and are released on any throw.
    holds.push_back(std::move(hold));
  }

  // Every file of the copy must be the one listed before anything is written.
  for (const ListedFile& file : list.files) {
    std::error_code error;
    if (!fs::is_regular_file(Path(copy + file.name), error)) {
      throw RestoreCopyError("La copia " + result.copyFolder + " non è utilizzabile: manca il file " + file.name +
                             ".\n" + kNothingChanged);
    }
    const Fingerprint found = FingerprintOf(copy + file.name);
    // Both size and digest must match before the first write; one mismatch stops the restore with
    // nothing changed.
    if (found.size != file.fingerprint.size || found.sha256 != file.fingerprint.sha256) {
      throw RestoreCopyError("La copia " + result.copyFolder + " non è utilizzabile: il file " + file.name +
                             " non è quello copiato prima della migrazione (" + std::to_string(found.size) +
                             " byte, SHA-256 " + found.sha256 + "; l'elenco dice " +
                             std::to_string(file.fingerprint.size) + " byte, SHA-256 " + file.fingerprint.sha256 +
                             ").\n" + kNothingChanged);
    }
  }

  // The message lists the databases already put back, so the user knows repeating the restore is
  // needed.
  const auto interrupted = [&](const std::string& why) {
    std::string text = "Ripristino interrotto: " + why + "\n";
    if (result.restored.empty()) {
      text += kNothingChanged;
    } else {
      text += "Già rimessi com'erano:";
      for (const std::string& name : result.restored) text += " " + name;
      text += ". Ripetere il ripristino per completarlo.";
    }
    return RestoreCopyError(text);
  };
  for (const ListedFile& file : list.files) {
    try {
      // The digest of what was written is recomputed while copying, which catches a copy file that
      // changed after the check above.
      const Fingerprint written = CopyDurably(copy + file.name, kaltroFolder + file.name);
      if (written.sha256 != file.fingerprint.sha256)
        throw RestoreCopyError("la copia di " + file.name + " è cambiata durante il ripristino.");
      fs::permissions(Path(kaltroFolder + file.name), file.permissions);
    } catch (const platform::OutputFileError& e) {
      throw interrupted(e.what());
    } catch (const RestoreCopyError& e) {
      throw interrupted(e.what());
    } catch (const fs::filesystem_error& e) {
      throw interrupted(e.what());
    }
    // Recorded only once the file and its mode are both restored.
    result.restored.push_back(file.name);
  }
  for (const std::string& name : list.newDatabases) {
    std::error_code error;
    // remove returns false without error when the file is already absent, so a repeated restore
    // passes here and does not list it as removed.
    if (fs::remove(Path(kaltroFolder + name), error)) result.removed.push_back(name);
    if (error) throw interrupted("impossibile eliminare " + kaltroFolder + name + " (" + error.message() + ").");
    // The companion restore file is removed too; an error here is ignored.
    fs::remove(Path(platform::KaltroInstallation::restoreFileOf(kaltroFolder + name)), error);
  }
  return result;
}

// Without a usable list there is nothing to compare, so the answer is false.
bool CompanyDatabasesChanged(const std::string& kaltroFolder) {
  CopyList list;
  try {
    list = ReadList(platform::KaltroInstallation(kaltroFolder).restoreCopyFolder() + "/", kaltroFolder);
  } catch (const RestoreCopyError&) {
    return false;
  }
  std::error_code error;
  for (const ListedFile& file : list.files)
    if (!fs::exists(Path(kaltroFolder + file.name), error)) return true;
  for (const std::string& name : list.newDatabases)
    if (fs::exists(Path(kaltroFolder + name), error)) return true;
  return false;
}

std::string RestoreAdvice(const std::string& kaltroFolder, const std::string& copyFolder, int committedTransactions) {
  std::string folder = kaltroFolder;
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  std::string text = "Attenzione: la migrazione si è fermata dopo aver già modificato gli archivi Kaltro";
  // The count is left out when it is zero or negative.
  if (committedTransactions > 0) {
    text += " (" + std::to_string(committedTransactions) +
            (committedTransactions == 1 ? " transazione confermata" : " transazioni confermate") + ")";
  }
  text += ": non sono più com'erano prima della migrazione.\nPer rimetterli com'erano: migra_dunvex restore \"" +
          folder + "\"\n(copia presa prima della migrazione: " + copyFolder + ")";
  return text;
}

}  // namespace importer
