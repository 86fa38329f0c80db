#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "exportfile/export_format.h"
#include "exportfile/export_reader.h"
#include "exportfile/structure_error.h"
#include "exportfile/text_decoder.h"
#include "temp_folder.h"
#include "test_bytes.h"

using exportfile::ExportReader;
using exportfile::StructureError;
using exportfile_test::kMarkerBytes;

namespace {

std::vector<std::string> allLines(ExportReader& r) {
  std::vector<std::string> lines;
  std::string line;
  while (r.tryReadLine(line)) lines.push_back(line);
  return lines;
}

TEST(ExportReader, LinesEndAtLfCrOrCrLf) {
  auto r = ExportReader::fromBytes("a\r\nb\nc\rd\r\r\ne");
  EXPECT_EQ(allLines(*r), (std::vector<std::string>{"a", "b", "c", "d", "", "e"}));
}

TEST(ExportReader, AfterTheEndTryReadLineSaysSoAndReadLineThrows) {
  auto r = ExportReader::fromBytes("uno\r\n");
  EXPECT_FALSE(r->atEnd());
  EXPECT_EQ(r->readLine(), "uno");
  EXPECT_TRUE(r->atEnd());
  std::string line = "x";
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(r->tryReadLine(line));
    EXPECT_EQ(line, "");
  }
  EXPECT_THROW(r->readLine(), StructureError);
  EXPECT_TRUE(r->atEnd());
  EXPECT_EQ(r->lineNumber(), 1);
}

TEST(ExportReader, LastLineWithoutLineEndIsReturned) {
  auto r = ExportReader::fromBytes("uno\r\ndue");
  EXPECT_EQ(r->readLine(), "uno");
  EXPECT_EQ(r->readLine(), "due");
  EXPECT_TRUE(r->atEnd());
}

TEST(ExportReader, EmptyLinesInTheMiddleAreRealLines) {
  auto r = ExportReader::fromBytes("\r\n\r\nx\r\n");
  EXPECT_EQ(allLines(*r), (std::vector<std::string>{"", "", "x"}));
}

struct DecodingCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;  // UTF-8
};

class Decoding : public ::testing::TestWithParam<DecodingCase> {};

TEST_P(Decoding, GivesTheseLines) {
  auto r = ExportReader::fromBytes(GetParam().bytes);
  EXPECT_EQ(allLines(*r), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Detection, Decoding,
    ::testing::Values(
        DecodingCase{"ascii", "Rossi S.p.A.\r\n 12 \r\n", {"Rossi S.p.A.", " 12 "}},
        // The same ASCII before an invalid byte: the fallback does not change it.
        DecodingCase{"ascii_then_fallback", "Rossi S.p.A.\r\n 12 \r\n\xE9", {"Rossi S.p.A.", " 12 ", "\xC3\xA9"}},
        DecodingCase{"e_acute_as_windows1252", "caff\xE9\r\n", {"caff\xC3\xA9"}},
        DecodingCase{"euro_as_windows1252", "\x80 10\r\n", {"\xE2\x82\xAC 10"}},
        DecodingCase{"quotes_and_dash", "\x93x\x94 \x96\r\n", {"\xE2\x80\x9Cx\xE2\x80\x9D \xE2\x80\x93"}},
        DecodingCase{"undefined_bytes_keep_their_code", "\x81\x8D\x8F\x90\x9D", {"\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"}},
        DecodingCase{"valid_utf8", "caff\xC3\xA9\r\n", {"caff\xC3\xA9"}},
        // One invalid byte anywhere makes the whole file Windows-1252, before it as after.
        DecodingCase{"one_invalid_byte_decides_for_the_whole_file", "\xC3\xA9\n\xE9\n\xC3\xA9",
                     {"\xC3\x83\xC2\xA9", "\xC3\xA9", "\xC3\x83\xC2\xA9"}},
        // Windows-1252 texts whose bytes are valid UTF-8, in the first section, with the
        // file's first invalid byte (the marker's pound sign) further on: "PIÙ…" (D9 85,
        // an Arabic letter in UTF-8), "â€™" (E2 80 99, the typographic apostrophe),
        // "Ã©" (C3 A9, "é").
        DecodingCase{"lookalikes_in_the_first_section",
                     " 9 \r\nF\r\nTabellaAspettoBeni\r\n 3 \r\n1\r\nSCATOLE DI PI\xD9\x85\r\n2\r\nl\xE2\x80\x99\r\n3\r\n"
                     "caff\xC3\xA9\r\nCliFor\r\n 1 \r\nx\r\n" + kMarkerBytes + "\r\n",
                     {" 9 ", "F", "TabellaAspettoBeni", " 3 ", "1", "SCATOLE DI PI\xC3\x99\xE2\x80\xA6", "2",
                      "l\xC3\xA2\xE2\x82\xAC\xE2\x84\xA2", "3", "caff\xC3\x83\xC2\xA9", "CliFor", " 1 ", "x",
                      exportfile::kEndOfMemoMarker}},
        // The same after the first invalid byte (it always read so).
        DecodingCase{"lookalikes_in_a_later_section", "caff\xE9\r\nPI\xD9\x85\r\n",
                     {"caff\xC3\xA9", "PI\xC3\x99\xE2\x80\xA6"}},
        // A file announced as UTF-8 by its mark stays UTF-8: a bad byte is unreadable.
        DecodingCase{"utf8_bom_with_a_windows1252_byte", "\xEF\xBB\xBF" "caff\xE9\r\n\xC3\xA9\r\n",
                     {"caff\xEF\xBF\xBD", "\xC3\xA9"}},
        DecodingCase{"truncated_sequence_at_end", "a\xC3", {"a\xC3\x83"}},
        DecodingCase{"overlong_is_invalid", "\xC0\xAF", {"\xC3\x80\xC2\xAF"}},
        DecodingCase{"utf8_bom", "\xEF\xBB\xBF" "a\xC3\xA9\r\n", {"a\xC3\xA9"}},
        DecodingCase{"utf16le_bom", std::string("\xFF\xFE" "a\0\xE9\0\r\0\n\0b\0", 12), {"a\xC3\xA9", "b"}},
        DecodingCase{"utf16be_bom", std::string("\xFE\xFF\0a\x20\xAC\0\n", 8), {"a\xE2\x82\xAC"}},
        DecodingCase{"utf32le_bom", std::string("\xFF\xFE\0\0" "a\0\0\0\n\0\0\0", 12), {"a"}},
        DecodingCase{"marker_in_windows1252", "x\xE9\r\n" + kMarkerBytes + "\r\n",
                     {"x\xC3\xA9", exportfile::kEndOfMemoMarker}}),
    [](const ::testing::TestParamInfo<DecodingCase>& i) { return std::string(i.param.name); });

TEST(ExportReader, MultiByteCharacterAcrossTheReadBlockBoundary) {
  std::string bytes(65535, 'a');
  bytes += "\xC3\xA9\r\nb";  // the two bytes of é straddle the first 64 KiB block
  auto r = ExportReader::fromBytes(bytes);
  EXPECT_EQ(r->readLine(), std::string(65535, 'a') + "\xC3\xA9");
  EXPECT_EQ(r->readLine(), "b");
}

// The decision covers the whole file, however far its first invalid byte lies: a
// lookalike ahead of it is Windows-1252, and so is one behind it, with several blocks of
// text in between.
TEST(ExportReader, InvalidByteFarBehindDecidesForTheLinesBeforeIt) {
  std::string bytes = "PI\xD9\x85\r\n";
  for (int i = 0; i < 10000; ++i) bytes += "riga di testo numero " + std::to_string(i) + " \xC3\xA9\r\n";
  bytes += "caff\xE9\r\n";
  ASSERT_GT(bytes.size(), 3u * 65536u);
  auto r = ExportReader::fromBytes(bytes);
  EXPECT_EQ(r->readLine(), "PI\xC3\x99\xE2\x80\xA6");
  EXPECT_EQ(r->readLine(), "riga di testo numero 0 \xC3\x83\xC2\xA9");
  std::string line, last;
  while (r->tryReadLine(line)) last = line;
  EXPECT_EQ(last, "caff\xC3\xA9");
}

// A file that is UTF-8 throughout, its sequences across the blocks of the first pass,
// reads as UTF-8.
TEST(ExportReader, FileThatIsUtf8ThroughoutReadsAsUtf8) {
  std::string bytes;
  std::string expected;
  for (int i = 0; i < 30000; ++i) bytes += "\xE2\x82\xAC\xC3\xA9";  // 5 bytes: "€é", across every block edge
  bytes += "\r\n";
  auto r = ExportReader::fromBytes(bytes);
  const std::string line = r->readLine();
  EXPECT_EQ(line, bytes.substr(0, bytes.size() - 2));
}

// A source that cannot seek back (a pipe) is read whole by the first pass and decoded
// from the copy.
TEST(ExportReader, SourceThatCannotSeekIsDecodedTheSameWay) {
  struct OneWay : std::streambuf {
    explicit OneWay(std::string bytes) : data(std::move(bytes)) { setg(&data[0], &data[0], &data[0] + data.size()); }
    std::string data;
  };
  std::string bytes = "PI\xD9\x85\r\n" + std::string(200000, 'a') + "\xE9\r\n";
  OneWay buffer(bytes);
  std::istream in(&buffer);
  ASSERT_EQ(in.tellg(), std::istream::pos_type(-1));
  exportfile::TextDecoder decoder(in);
  EXPECT_EQ(decoder.form(), exportfile::TextDecoder::Form::Windows1252);
  std::string decoded;
  for (std::int32_t cp; (cp = decoder.next()) != -1;) exportfile::appendUtf8(decoded, cp);
  EXPECT_EQ(decoded, "PI\xC3\x99\xE2\x80\xA6\r\n" + std::string(200000, 'a') + "\xC3\xA9\r\n");
}

TEST(ExportReader, CrLfAcrossTheReadBlockBoundaryIsOneLineEnd) {
  std::string bytes(65535, 'a');
  bytes += "\r\nb";
  auto r = ExportReader::fromBytes(bytes);
  EXPECT_EQ(r->readLine().size(), 65535u);
  EXPECT_EQ(r->readLine(), "b");
  EXPECT_TRUE(r->atEnd());
}

TEST(ExportReader, MemoJoinsItsLinesWithLineFeeds) {
  auto r = ExportReader::fromBytes("prima\r\nseconda\rterza\n" + kMarkerBytes + "\r\ndopo\r\n");
  EXPECT_EQ(r->readMemo(), "prima\nseconda\nterza");
  EXPECT_EQ(r->readLine(), "dopo");
}

TEST(ExportReader, MemoLosesLeadingEmptyLinesButKeepsInnerOnes) {
  auto r = ExportReader::fromBytes("\r\n\r\nabc\r\n\r\ndef\r\n" + kMarkerBytes + "\r\n");
  EXPECT_EQ(r->readMemo(), "abc\n\ndef");
}

TEST(ExportReader, NullMemoIsTheEmptyText) {
  auto r = ExportReader::fromBytes("\r\n" + kMarkerBytes + "\r\nX\r\n");
  EXPECT_EQ(r->readMemo(), "");
  EXPECT_EQ(r->readLine(), "X");
}

TEST(ExportReader, MemoCutByTheEndOfTheFileIsATruncatedFile) {
  auto r = ExportReader::fromBytes("CliFor\r\n 1 \r\nuno\r\ndue\r\n");
  EXPECT_EQ(r->beginSection("CliFor"), 1);
  try {
    r->readMemo();
    ADD_FAILURE() << "a memo without its marker was taken";
  } catch (const StructureError& e) {
    EXPECT_EQ(e.kind(), StructureError::Kind::Truncated);
    EXPECT_STREQ(e.what(),
                 "Errore nella struttura del file da importare: il file è troncato: finisce dopo la riga 4, dentro "
                 "una nota della sezione CliFor");
  }
}

// Every read the importer makes is a line its section still needs: reading past the end
// is a truncated file, wherever the end falls, and the message says where.
struct TruncationCase {
  const char* name;
  std::string bytes;
  std::string message;  // after "Errore nella struttura del file da importare: "
};

class Truncation : public ::testing::TestWithParam<TruncationCase> {};

TEST_P(Truncation, IsAStructureErrorNamingWhereTheFileEnds) {
  // The reads of a file header, then of two sections of two records of two lines.
  auto r = ExportReader::fromBytes(GetParam().bytes);
  try {
    r->readInteger();
    r->readFlagT();
    for (const char* section : {"TabellaIVA", "DatiAzienda"}) {
      const std::int32_t n = r->beginSection(section);
      for (std::int32_t i = 0; i < n; ++i) {
        r->readIntegerOrNull();
        r->readText();
      }
    }
    ADD_FAILURE() << "the file was read to its end";
  } catch (const StructureError& e) {
    EXPECT_EQ(e.kind(), StructureError::Kind::Truncated);
    EXPECT_EQ(std::string(e.what()), "Errore nella struttura del file da importare: " + GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, Truncation,
    ::testing::Values(
        TruncationCase{"empty_file", "", "il file è vuoto"},
        TruncationCase{"in_the_file_header", " 4 \r\n", "il file è troncato: finisce dopo la riga 1, nell'intestazione"},
        TruncationCase{"before_a_section", " 4 \r\nF\r\n",
                       "il file è troncato: finisce dopo la riga 2, dove dovrebbe iniziare la sezione TabellaIVA"},
        TruncationCase{"before_the_count", " 4 \r\nF\r\nTabellaIVA\r\n",
                       "il file è troncato: finisce dopo la riga 3, all'interno della sezione TabellaIVA"},
        TruncationCase{"inside_a_record", " 4 \r\nF\r\nTabellaIVA\r\n 2 \r\n1\r\nx\r\n2\r\n",
                       "il file è troncato: finisce dopo la riga 7, all'interno della sezione TabellaIVA"},
        TruncationCase{"before_the_last_section", " 4 \r\nF\r\nTabellaIVA\r\n 1 \r\n1\r\nx\r\n",
                       "il file è troncato: finisce dopo la riga 6, dove dovrebbe iniziare la sezione DatiAzienda"},
        // The last section: its missing lines must not read as empty values.
        TruncationCase{"inside_the_last_section",
                       " 4 \r\nF\r\nTabellaIVA\r\n 0 \r\nDatiAzienda\r\n 2 \r\n1\r\nx\r\n2\r\n",
                       "il file è troncato: finisce dopo la riga 9, all'interno della sezione DatiAzienda"},
        TruncationCase{"inside_the_last_line_without_line_end",
                       " 4 \r\nF\r\nTabellaIVA\r\n 0 \r\nDatiAzienda\r\n 2 \r\n1\r\nx\r\n2",
                       "il file è troncato: finisce a metà della riga 9, all'interno della sezione DatiAzienda"}),
    [](const ::testing::TestParamInfo<TruncationCase>& i) { return std::string(i.param.name); });

TEST(ExportReader, CompleteFileReadsToItsEnd) {
  auto r = ExportReader::fromBytes(" 4 \r\nF\r\nTabellaIVA\r\n 1 \r\n1\r\nx\r\nDatiAzienda\r\n 1 \r\n1\r\n\r\n");
  r->readInteger();
  r->readFlagT();
  for (const char* section : {"TabellaIVA", "DatiAzienda"}) {
    const std::int32_t n = r->beginSection(section);
    for (std::int32_t i = 0; i < n; ++i) {
      r->readIntegerOrNull();
      r->readText();
    }
  }
  EXPECT_TRUE(r->atEnd());
  EXPECT_FALSE(r->endedInsideLine());
}

// The extractor ends every line: a last line without its line end is a file cut inside it.
TEST(ExportReader, KnowsAFileCutInsideItsLastLine) {
  auto cut = ExportReader::fromBytes("uno\r\n12");
  EXPECT_EQ(cut->readLine(), "uno");
  EXPECT_FALSE(cut->endedInsideLine());
  EXPECT_EQ(cut->readLine(), "12");
  EXPECT_TRUE(cut->endedInsideLine());
  auto whole = ExportReader::fromBytes("uno\r\n1234\r\n");
  whole->readLine();
  whole->readLine();
  EXPECT_FALSE(whole->endedInsideLine());
}

// A header cut short is a truncated file too, not a wrong section name.
TEST(ExportReader, HeaderCutShortIsATruncatedFile) {
  auto r = ExportReader::fromBytes("Magazz");
  try {
    r->beginSection("Magazzino");
    ADD_FAILURE();
  } catch (const StructureError& e) {
    EXPECT_EQ(e.kind(), StructureError::Kind::Truncated);
    EXPECT_EQ(e.expectedSection(), "Magazzino");
  }
}

// A line of the longest length accepted is read; one byte more stops the reader.
TEST(ExportReader, LinesAreCappedAboveTheLongestValidLine) {
  auto longest = ExportReader::fromBytes(std::string(exportfile::kMaxLineBytes, 'n') + "\r\nX\r\n");
  EXPECT_EQ(longest->readLine().size(), exportfile::kMaxLineBytes);
  EXPECT_EQ(longest->readLine(), "X");

  auto tooLong = ExportReader::fromBytes(" 1 \r\nF\r\nCliFor\r\n 1 \r\n" + std::string(exportfile::kMaxLineBytes + 1, 'n'));
  tooLong->readInteger();
  tooLong->readFlagT();
  tooLong->beginSection("CliFor");
  try {
    tooLong->readMemo();
    ADD_FAILURE();
  } catch (const StructureError& e) {
    EXPECT_EQ(e.kind(), StructureError::Kind::LineTooLong);
    EXPECT_EQ(e.expectedSection(), "CliFor");
    EXPECT_EQ(std::string(e.what()).rfind("Errore nella struttura del file da importare: la riga 5 (nella sezione "
                                          "CliFor) supera 4194304 byte",
                                          0),
              0u)
        << e.what();
  }
}

// The cap counts the UTF-8 the line takes, not the bytes of the file: a line of bytes
// that each become a three-byte character stops at a third of the bytes.
TEST(ExportReader, CapCountsTheDecodedText) {
  auto r = ExportReader::fromBytes(std::string(exportfile::kMaxLineBytes / 3 + 1, '\x80'));
  EXPECT_THROW(r->readLine(), StructureError);
}

// A device that never ends a line, and never ends: the reader stops at the cap.
// A device, a FIFO or a folder is no export file: refused when opened, by name, instead
// of read without end or waited on.
TEST(ExportReader, WhatIsNoRegularFileIsRefusedWhenOpened) {
  const struct {
    const char* path;
    const char* why;
  } cases[] = {{"/dev/zero", "è un dispositivo, non un file"}, {"/", "è una cartella, non un file"}};
  for (const auto& c : cases) {
    try {
      ExportReader::openFile(c.path);
      ADD_FAILURE() << c.path;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), std::string("Impossibile aprire il file ") + c.path + ": " + c.why);
    }
  }
}

TEST(ExportReader, ZerosWithoutLineEndStopAtTheCap) {
  auto r = ExportReader::fromBytes(std::string(exportfile::kMaxLineBytes + 16, '\0'));
  try {
    r->readInteger();
    ADD_FAILURE();
  } catch (const StructureError& e) {
    EXPECT_EQ(e.kind(), StructureError::Kind::LineTooLong);
    EXPECT_NE(std::string(e.what()).find("la riga 1 (nell'intestazione)"), std::string::npos) << e.what();
  }
}

TEST(ExportReader, SectionHeaderAndCount) {
  auto r = ExportReader::fromBytes("TabellaIVA\r\n 12 \r\n");
  EXPECT_EQ(r->beginSection("TabellaIVA"), 12);
}

TEST(ExportReader, CountZeroIsFollowedByTheNextHeader) {
  auto r = ExportReader::fromBytes("TabellaCDC\r\n 0 \r\nEserciziContabili\r\n 1 \r\n");
  EXPECT_EQ(r->beginSection("TabellaCDC"), 0);
  EXPECT_EQ(r->beginSection("EserciziContabili"), 1);
}

TEST(ExportReader, WrongHeaderThrowsWithTheExpectedName) {
  for (const char* found : {"TabellaIva", "TabellaIVA ", " TabellaIVA", ""}) {
    auto r = ExportReader::fromBytes(std::string(found) + "\r\n 1 \r\n");
    try {
      r->beginSection("TabellaIVA");
      ADD_FAILURE() << "accepted \"" << found << "\"";
    } catch (const StructureError& e) {
      EXPECT_EQ(e.expectedSection(), "TabellaIVA");
      EXPECT_EQ(e.foundLine(), found);
      EXPECT_STREQ(e.what(), "Errore nella struttura del file da importare: TabellaIVA");
    }
  }
}

TEST(ExportReader, RulesConsumeOneLineEach) {
  auto r = ExportReader::fromBytes(" 7 \r\n\r\n2009-03-31\r\nS\r\n-.5\r\n  \r\nT\r\nx\r\n");
  EXPECT_EQ(r->readInteger(), 7);
  EXPECT_EQ(r->readIntegerOrNull(), std::nullopt);
  EXPECT_EQ(r->readDateOrNull(), (exportfile::Date{2009, 3, 31}));
  EXPECT_TRUE(r->readFlagS());
  EXPECT_DOUBLE_EQ(r->readNumberOrZero(), -0.5);
  EXPECT_EQ(r->readTrimmedTextOrNull(), std::nullopt);
  EXPECT_TRUE(r->readFlagT());
  r->skipLine();
  EXPECT_TRUE(r->atEnd());
}

TEST(ExportReader, OpensFilesAndReportsMissingOnes) {
  test_support::TempFolder dir("exportfile-reader");
  std::string path = dir / "export.txt";
  {
    std::ofstream out(path, std::ios::binary);
    out << "CondPag\r\n 0 \r\n";
  }
  auto r = ExportReader::openFile(path);
  EXPECT_EQ(r->beginSection("CondPag"), 0);
  EXPECT_THROW(ExportReader::openFile(dir / "none.txt"), std::runtime_error);
}

}  // namespace
