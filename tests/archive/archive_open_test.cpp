// Opening: the exclusive lock, and clear refusals of files that are missing, locked,
// not Access files or damaged.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include <gtest/gtest.h>

#include "archive_test_support.h"
#include "legacy_archive/archive.h"

namespace legacy_archive {
namespace {

using archive_test::TempFolder;

ArchiveError::Kind openFails(const std::string& path) {
  try {
    Archive::open(path);
  } catch (const ArchiveError& e) {
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << "message names the file: " << e.what();
    return e.kind();
  }
  ADD_FAILURE() << "opened: " << path;
  return ArchiveError::Kind::Misuse;
}

TEST(ArchiveOpen, MissingFile) {
  TempFolder dir;
  EXPECT_EQ(openFails(dir.file("Dunvex.mdb")), ArchiveError::Kind::Missing);
}

TEST(ArchiveOpen, SecondOpenFindsTheArchiveLockedUntilTheFirstCloses) {
  auto first = Archive::open(archive_test::nwindPath());
  EXPECT_EQ(openFails(archive_test::nwindPath()), ArchiveError::Kind::Locked);
  first->close();
  EXPECT_NO_THROW(Archive::open(archive_test::nwindPath()));
}

TEST(ArchiveOpen, RecordsetsOutliveTheArchive) {
  auto archive = Archive::open(archive_test::nwindPath());
  auto rs = archive->openQuery("SELECT * FROM Shippers");
  archive.reset();
  rs->moveLast();
  EXPECT_EQ(rs->recordCount(), 3);
}

struct Damage {
  const char* what;
  std::string (*make)(const std::string& nwind);
  ArchiveError::Kind kind;
};

class DamagedArchive : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedArchive, IsRefusedClearly) {
  TempFolder dir;
  std::string path = dir.file("Dunvex.mdb");
  archive_test::writeFile(path, GetParam().make(archive_test::readFile(archive_test::nwindPath())));
  EXPECT_EQ(openFails(path), GetParam().kind) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedArchive,
    ::testing::Values(
        Damage{"empty file", [](const std::string&) { return std::string(); }, ArchiveError::Kind::NotAnArchive},
        Damage{"a text file", [](const std::string&) { return std::string(8192, 'x'); }, ArchiveError::Kind::NotAnArchive},
        Damage{"cut in the middle of a page", [](const std::string& f) { return f.substr(0, 100000); },
               ArchiveError::Kind::NotAnArchive},
        Damage{"header page only", [](const std::string& f) { return f.substr(0, 2048); },
               ArchiveError::Kind::NotAnArchive},
        Damage{"unknown format version",
               [](const std::string& f) {
                 std::string d = f;
                 d[0x14] = 9;
                 return d;
               },
               ArchiveError::Kind::NotAnArchive}));

// Files on which libmdb itself faulted (found by the fuzz target): refused before it reads them.
TEST(ArchiveOpen, FilesThatCrashedTheReaderAreRefused) {
  const std::string dir = std::string(std::getenv("PROJECT_SOURCE_DIR")) + "/tests/archive/damaged";
  int seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    TempFolder copy;  // the lock needs a file we may open; the checkout copy stays untouched
    std::string path = copy.file("Dunvex.mdb");
    std::filesystem::copy_file(entry.path(), path);
    try {
      auto archive = Archive::open(path);
      for (const auto& name : archive->tableNames()) archive->openQuery("SELECT * FROM [" + name + "]");
    } catch (const ArchiveError& e) {
      EXPECT_EQ(e.kind(), ArchiveError::Kind::NotAnArchive) << entry.path() << ": " << e.what();
    }
    ++seen;
  }
  EXPECT_GT(seen, 0);
}

// A Jet 4 header whose creation date (it masks the password) lies outside the calendar
// (9.6E+30 days) is a damaged header, refused as such; it once reached a conversion to
// int, which is undefined behaviour.
TEST(ArchiveOpen, CreationDateOutsideTheCalendarIsADamagedHeader) {
  TempFolder copy;
  const std::string path = copy.file("Dunvex.mdb");
  std::filesystem::copy_file(std::string(std::getenv("PROJECT_SOURCE_DIR")) +
                                 "/tests/archive/damaged/creation-date-out-of-calendar.mdb",
                             path);
  try {
    Archive::open(path);
    ADD_FAILURE() << "opened";
  } catch (const ArchiveError& e) {
    EXPECT_EQ(e.kind(), ArchiveError::Kind::NotAnArchive);
    EXPECT_NE(std::string(e.what()).find("data di creazione non valida"), std::string::npos) << e.what();
  }
}

// What is not a regular file is refused by its kind, before it is opened: opening a FIFO
// would wait for a writer for ever.
struct NotAFile {
  const char* what;
  std::string (*make)(const TempFolder& dir);
  const char* saying;
};

class NotARegularFile : public ::testing::TestWithParam<NotAFile> {};

TEST_P(NotARegularFile, IsRefusedByItsKind) {
  TempFolder dir;
  const std::string path = GetParam().make(dir);
  ASSERT_FALSE(path.empty()) << GetParam().what;
  try {
    Archive::open(path);
    ADD_FAILURE() << "opened " << GetParam().what;
  } catch (const ArchiveError& e) {
    EXPECT_EQ(e.kind(), ArchiveError::Kind::Missing);
    EXPECT_NE(std::string(e.what()).find(GetParam().saying), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NotARegularFile,
    ::testing::Values(
        NotAFile{"a FIFO",
                 [](const TempFolder& dir) {
                   std::string path = dir.file("Dunvex.mdb");
                   return ::mkfifo(path.c_str(), 0600) == 0 ? path : std::string();
                 },
                 "è una pipe (FIFO), non un file"},
        NotAFile{"a link to a FIFO",
                 [](const TempFolder& dir) {
                   std::string fifo = dir.file("fifo"), path = dir.file("Dunvex.mdb");
                   return ::mkfifo(fifo.c_str(), 0600) == 0 && ::symlink(fifo.c_str(), path.c_str()) == 0 ? path
                                                                                                       : std::string();
                 },
                 "è una pipe (FIFO), non un file"},
        NotAFile{"a character device", [](const TempFolder&) { return std::string("/dev/null"); },
                 "è un dispositivo, non un file"},
        NotAFile{"a folder",
                 [](const TempFolder& dir) {
                   std::string path = dir.file("Dunvex.mdb");
                   return ::mkdir(path.c_str(), 0700) == 0 ? path : std::string();
                 },
                 "è una cartella, non un file"},
        NotAFile{"a socket",
                 [](const TempFolder& dir) {
                   std::string path = dir.file("Dunvex.mdb");
                   sockaddr_un address{};
                   address.sun_family = AF_UNIX;
                   if (path.size() >= sizeof address.sun_path) return std::string();
                   std::strcpy(address.sun_path, path.c_str());
                   int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                   bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
                   if (fd >= 0) ::close(fd);
                   return bound ? path : std::string();
                 },
                 "è un socket, non un file"}));

// A catalogue row whose variable field ends before it starts: libmdb's own check lets it
// through, and its catalogue reader then read a number some 32K past the page buffer
// (found by the fuzz target; see damaged/README.md).
TEST(ArchiveOpen, CatalogueRowReachingPastItsPageIsRefused) {
  TempFolder dir;
  const std::string path = dir.file("Dunvex.mdb");
  std::filesystem::copy_file(std::string(std::getenv("PROJECT_SOURCE_DIR")) + "/tests/archive/damaged/damaged-catalog-overread.mdb",
                             path);
  try {
    auto archive = Archive::open(path);
    for (const auto& name : archive->tableNames()) archive->openQuery("SELECT * FROM [" + name + "]");
    ADD_FAILURE() << "read a damaged catalogue";
  } catch (const ArchiveError& e) {
    EXPECT_EQ(e.kind(), ArchiveError::Kind::NotAnArchive);
    EXPECT_EQ(std::string(e.what()), "Archivio \"" + path + "\": catalogo delle tabelle danneggiato o incompleto");
  }
}

// Whole pages and a valid header, but the file ends early: libmdb on its own would
// quietly return fewer tables or rows. Reading the archive must fail instead.
class TruncatedArchive : public ::testing::TestWithParam<int> {};

TEST_P(TruncatedArchive, IsRefusedNotReadInPart) {
  TempFolder dir;
  std::string path = dir.file("Dunvex.mdb");
  archive_test::writeFile(path, archive_test::readFile(archive_test::nwindPath()).substr(0, GetParam() * 2048));
  try {
    auto archive = Archive::open(path);
    for (const auto& name : archive->tableNames()) archive->openQuery("SELECT * FROM [" + name + "]");
    ADD_FAILURE() << "read a truncated archive";
  } catch (const ArchiveError& e) {
    EXPECT_EQ(e.kind(), ArchiveError::Kind::NotAnArchive) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, TruncatedArchive, ::testing::Values(3, 8, 400, 600));

}  // namespace
}  // namespace legacy_archive
