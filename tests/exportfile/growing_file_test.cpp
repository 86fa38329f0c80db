// Reading an export file while it is written: the follower sees every byte in order,
// waits at the bytes written so far, ends where the writer ends and fails when the
// writing is abandoned; and whether the whole-file decoding agrees with the follower's.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "exportfile/export_reader.h"
#include "exportfile/text_decoder.h"
#include "platform/growing_file.h"
#include "test_bytes.h"

namespace {

namespace fs = std::filesystem;

class GrowingFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("growing-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string path(const char* name) const { return (folder_ / name).string(); }

  fs::path folder_;
};

// Every read is bounded: a follower that never returns fails the test instead of hanging it.
template <typename T>
T within(std::future<T>& result) {
  if (result.wait_for(std::chrono::seconds(30)) != std::future_status::ready)
    throw std::runtime_error("the reader did not return");
  return result.get();
}

TEST_F(GrowingFileTest, ReaderFollowsTheWriterToTheEnd) {
  platform::GrowingFile file;
  const std::string written = path(".new"), complete = path("export.txt");
  std::promise<void> firstPartRead;
  auto reading = std::async(std::launch::async, [&] {
    auto in = file.openReader();
    std::string first(6, '\0');
    in->read(&first[0], 6);
    firstPartRead.set_value();
    std::string rest((std::istreambuf_iterator<char>(*in)), std::istreambuf_iterator<char>());
    return first + "|" + rest;
  });
  std::ofstream out(written, std::ios::binary);
  file.begin(written, complete);
  out << "first\n" << std::flush;
  file.grew();
  // The second part is written only once the reader has read the first: it reads the
  // file as it grows, not once it is complete.
  ASSERT_EQ(firstPartRead.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
  out << "second\n" << std::flush;
  file.grew();
  out << "third\n";
  out.close();
  fs::rename(written, complete);
  file.finish(true);
  EXPECT_EQ(within(reading), "first\n|second\nthird\n");
}

TEST_F(GrowingFileTest, AbandonedWritingFailsTheReader) {
  platform::GrowingFile file;
  const std::string written = path(".new");
  std::promise<void> firstPartRead;
  auto reading = std::async(std::launch::async, [&]() -> std::string {
    auto in = file.openReader();
    std::string first(6, '\0');
    in->read(&first[0], 6);
    firstPartRead.set_value();
    try {
      std::string rest((std::istreambuf_iterator<char>(*in)), std::istreambuf_iterator<char>());
      return "read to an end: " + rest;
    } catch (const std::runtime_error& error) {
      return error.what();
    }
  });
  std::ofstream out(written, std::ios::binary);
  file.begin(written, path("export.txt"));
  out << "first\n" << std::flush;
  file.grew();
  ASSERT_EQ(firstPartRead.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
  out.close();
  fs::remove(written);
  file.finish(false);
  EXPECT_EQ(within(reading), "Il file " + path("export.txt") + " non è stato completato: la scrittura si è interrotta");
}

// A reader that comes after the end (or after the rename, before the end is told) reads
// the complete file at its final path; after an abandoned writing there is nothing to read.
TEST_F(GrowingFileTest, LateReaderReadsTheCompleteFile) {
  platform::GrowingFile file;
  const std::string written = path(".new"), complete = path("export.txt");
  std::ofstream(written, std::ios::binary) << "whole\n";
  file.begin(written, complete);
  fs::rename(written, complete);
  auto reading = std::async(std::launch::async, [&] {
    auto in = file.openReader();
    return std::string((std::istreambuf_iterator<char>(*in)), std::istreambuf_iterator<char>());
  });
  file.finish(true);
  EXPECT_EQ(within(reading), "whole\n");

  platform::GrowingFile abandoned;
  abandoned.begin(path(".gone"), path("gone.txt"));
  abandoned.finish(false);
  EXPECT_THROW(abandoned.openReader(), std::runtime_error);
}

// The export reader on a growing file: sections are read as they arrive.
TEST_F(GrowingFileTest, ExportReaderFollowsAGrowingExport) {
  auto file = std::make_shared<platform::GrowingFile>();
  const std::string written = path(".new"), complete = path("export.txt");
  auto reading = std::async(std::launch::async, [&] {
    auto reader = exportfile::ExportReader::open(exportfile::ExportSource(complete, file));
    std::string seen = std::to_string(reader->readInteger());
    seen += " " + reader->readLine();
    const std::int32_t count = reader->beginSection("TabellaProduttori");
    for (std::int32_t i = 0; i < count; ++i) {
      seen += " " + reader->readLine();
      seen += "=" + reader->readLine();
    }
    return seen;
  });
  std::ofstream out(written, std::ios::binary);
  file->begin(written, complete);
  out << " 2 \r\nF\r\n" << std::flush;
  file->grew();
  out << "TabellaProduttori\r\n 2 \r\n4\r\nCitt\xE0\r\n" << std::flush;
  file->grew();
  out << "5\r\nPi\xF9\r\n";
  out.close();
  fs::rename(written, complete);
  file->finish(true);
  EXPECT_EQ(within(reading), "2 F 4=Città 5=Più");
}

// The follower decodes a file without a byte-order mark as Windows-1252, as the
// extractor writes it; the importer decides by the whole file. Where they differ (every
// byte sequence valid UTF-8, some above 0x7F) the check reads the file again.
struct DecodingCase {
  const char* name;
  std::string bytes;
  bool decodedAsWritten;
};

class DecodedAsWrittenTest : public ::testing::TestWithParam<DecodingCase> {};

TEST_P(DecodedAsWrittenTest, AgreesWithTheWholeFileDecoding) {
  std::istringstream in(GetParam().bytes, std::ios::binary);
  EXPECT_EQ(exportfile::decodedAsWritten(in), GetParam().decodedAsWritten);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodedAsWrittenTest,
    ::testing::Values(DecodingCase{"ascii", " 1 \r\nF\r\nSede\r\n", true},
                      DecodingCase{"windows_1252", " 1 \r\nF\r\nCitt\xE0\r\n", true},
                      // "Ã¨" written in Windows-1252 is the UTF-8 of "è".
                      DecodingCase{"windows_1252_that_is_valid_utf8", " 1 \r\nF\r\n\xC3\xA8\r\n", false},
                      DecodingCase{"high_byte_only_at_the_end", std::string(100000, 'a') + "\xC3\xA8", false},
                      DecodingCase{"utf8_mark", "\xEF\xBB\xBF 1 \r\nF\r\n\xC3\xA8\r\n", true},
                      DecodingCase{"empty", "", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
