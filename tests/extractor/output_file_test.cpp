// platform::AtomicOutputFile: the destination changes only by a complete commit, never
// through a link, and the new file is the owner's alone.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "legacy_fixture.h"
#include "platform/atomic_output_file.h"

namespace {

// lstat reports a symbolic link itself and not its target. If lstat fails, a failure is recorded
// and the zeroed mode is returned.
mode_t modeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode;
}

// The old file is made 0666 so the test shows the committed file gets 0600 and does not inherit
// the old mode. The read after flush shows that flushed bytes still do not reach the path before
// commit.
TEST(AtomicOutputFile, DestinationChangesOnlyAtCommitIntoAnOwnerOnlyFile) {
  fixture::TempFolder temp;
  const std::string path = temp / "out.txt";
  fixture::writeFile(path, "older");
  ::chmod(path.c_str(), 0666);
  {
    platform::AtomicOutputFile file(path);
    file.stream() << "new content";
    file.stream().flush();
    EXPECT_EQ(fixture::readFile(path), "older");
    file.commit();
  }
  EXPECT_EQ(fixture::readFile(path), "new content");
  // 07777 drops the file-type bits and keeps only permissions.
  EXPECT_EQ(modeOf(path) & 07777, 0600u);
  // Only out.txt is left, so no working file remains beside it after commit.
  EXPECT_EQ(fixture::listFolder(temp.path()), std::vector<std::string>{"out.txt"});
}

// A private copy: another file's bytes after what the stream holds, into an owner-only
// file, put in place without syncs; a source that cannot be read is named and the new
// file goes.
TEST(AtomicOutputFile, AppendsAnotherFilesBytesForAScratchCopy) {
  fixture::TempFolder temp;
  // 3 MiB plus 17 bytes, filled so that each position and each 4096-byte block differ, which makes
  // a lost, repeated or shifted block show up in the comparison.
  std::string source(3 * 1024 * 1024 + 17, '\0');
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<char>(i * 7 + i / 4096);
  fixture::writeFile(temp / "source.fdb", source);
  ::chmod((temp / "source.fdb").c_str(), 0644);
  {
    platform::AtomicOutputFile file(temp / "copy.fdb");
    file.stream() << "head:";
    file.appendFileContents(temp / "source.fdb");
    file.commitScratch();
  }
  // EXPECT_TRUE on == avoids gtest printing two multi-megabyte strings on failure.
  EXPECT_TRUE(fixture::readFile(temp / "copy.fdb") == "head:" + source);
  EXPECT_EQ(modeOf(temp / "copy.fdb") & 07777, 0600u);

  {
    // appendFileContents on a missing source throws a std::runtime_error naming the source. When
    // file is destroyed without commit, "none.fdb" is removed, as the listing below shows.
    platform::AtomicOutputFile file(temp / "none.fdb");
    try {
      file.appendFileContents(temp / "missing.fdb");
      FAIL() << "a missing source was copied";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()), "Impossibile leggere il file \"" + (temp / "missing.fdb") + "\": il file non esiste");
    }
  }
  EXPECT_EQ(fixture::listFolder(temp.path()), (std::vector<std::string>{"copy.fdb", "source.fdb"}));
}

// Without commit, the destructor discards what was written, even bytes already on disk, and leaves
// the old content in place.
TEST(AtomicOutputFile, WithoutCommitOnlyTheNewFileGoes) {
  fixture::TempFolder temp;
  const std::string path = temp / "out.txt";
  fixture::writeFile(path, "older");
  {
    platform::AtomicOutputFile file(path);
    file.stream() << std::string(200000, 'x');  // more than the buffer: bytes on disk
  }
  EXPECT_EQ(fixture::readFile(path), "older");
  EXPECT_EQ(fixture::listFolder(temp.path()), std::vector<std::string>{"out.txt"});

  { platform::AtomicOutputFile file(temp / "absent.txt"); }
  EXPECT_FALSE(fixture::exists(temp / "absent.txt"));
}

// The path is a link to another file. Commit replaces the link with a regular file and never
// writes into the target.
TEST(AtomicOutputFile, SymbolicLinkAtThePathIsReplacedNotWrittenThrough) {
  fixture::TempFolder temp;
  fixture::writeFile(temp / "target.txt", "someone else's file");
  ASSERT_EQ(::symlink((temp / "target.txt").c_str(), (temp / "out.txt").c_str()), 0);
  platform::AtomicOutputFile file(temp / "out.txt");
  file.stream() << "export";
  file.commit();
  EXPECT_EQ(fixture::readFile(temp / "target.txt"), "someone else's file");
  EXPECT_TRUE(S_ISREG(modeOf(temp / "out.txt")));
  EXPECT_EQ(fixture::readFile(temp / "out.txt"), "export");
}

// The constructor itself throws OutputFileError, so a directory path is left as it was and no file
// is made in a missing folder.
TEST(AtomicOutputFile, DirectoryOrMissingFolderIsRefusedUntouched) {
  fixture::TempFolder temp;
  fixture::makeFolder(temp / "empty");
  try {
    platform::AtomicOutputFile file(temp / "empty");
    FAIL() << "a directory was taken as an output file";
  } catch (const platform::OutputFileError& e) {
    EXPECT_NE(std::string(e.what()).find("cartella"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(S_ISDIR(modeOf(temp / "empty")));
  try {
    platform::AtomicOutputFile file(temp / "no-such-folder/out.txt");
    FAIL() << "a file was made in a missing folder";
  } catch (const platform::OutputFileError& e) {
    EXPECT_EQ(std::string(e.what()), "Impossibile creare il file \"" + (temp / "no-such-folder/out.txt") +
                                         "\": la cartella non esiste");
  }
}

}  // namespace
