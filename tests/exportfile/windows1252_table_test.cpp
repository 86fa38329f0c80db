// The 32 bytes 0x80-0x9F of Windows-1252, each pinned to its Unicode character on each
// side on its own: the writer (UTF-8 in, file bytes out), the reader of the export file
// in its fallback decoding (file bytes in, UTF-8 out) and the whole-file decoding of the
// index file. A round trip cannot catch a fault in the table the two sides share (two
// characters swapped come back as they went in), so every direction is compared with
// the code page itself: the table below, and glibc's own Windows-1252 converter as a
// second reading of it.
#include <gtest/gtest.h>

#include <iconv.h>

#include <cstdint>
#include <string>
#include <vector>

#include "exportfile/export_reader.h"
#include "exportfile/text_decoder.h"
#include "test_bytes.h"

namespace {

struct HighByte {
  unsigned char byte;
  std::int32_t codePoint;
  bool defined;  // false: a byte Windows-1252 leaves undefined, taken as the same code
};

// The Windows-1252 code page, 0x80-0x9F.
const HighByte kTable[] = {
    {0x80, 0x20AC, true},   // euro sign
    {0x81, 0x0081, false},
    {0x82, 0x201A, true},   // single low-9 quotation mark
    {0x83, 0x0192, true},   // latin small letter f with hook
    {0x84, 0x201E, true},   // double low-9 quotation mark
    {0x85, 0x2026, true},   // horizontal ellipsis
    {0x86, 0x2020, true},   // dagger
    {0x87, 0x2021, true},   // double dagger
    {0x88, 0x02C6, true},   // modifier letter circumflex accent
    {0x89, 0x2030, true},   // per mille sign
    {0x8A, 0x0160, true},   // latin capital letter s with caron
    {0x8B, 0x2039, true},   // single left-pointing angle quotation mark
    {0x8C, 0x0152, true},   // latin capital ligature oe
    {0x8D, 0x008D, false},
    {0x8E, 0x017D, true},   // latin capital letter z with caron
    {0x8F, 0x008F, false},
    {0x90, 0x0090, false},
    {0x91, 0x2018, true},   // left single quotation mark
    {0x92, 0x2019, true},   // right single quotation mark (the typographic apostrophe)
    {0x93, 0x201C, true},   // left double quotation mark
    {0x94, 0x201D, true},   // right double quotation mark
    {0x95, 0x2022, true},   // bullet
    {0x96, 0x2013, true},   // en dash
    {0x97, 0x2014, true},   // em dash
    {0x98, 0x02DC, true},   // small tilde
    {0x99, 0x2122, true},   // trade mark sign
    {0x9A, 0x0161, true},   // latin small letter s with caron
    {0x9B, 0x203A, true},   // single right-pointing angle quotation mark
    {0x9C, 0x0153, true},   // latin small ligature oe
    {0x9D, 0x009D, false},
    {0x9E, 0x017E, true},   // latin small letter z with caron
    {0x9F, 0x0178, true},   // latin capital letter y with diaeresis
};

std::string utf8(std::int32_t cp) {
  std::string out;
  exportfile::appendUtf8(out, cp);
  return out;
}

std::string hex(unsigned char byte) {
  static const char digits[] = "0123456789ABCDEF";
  return std::string("0x") + digits[byte >> 4] + digits[byte & 15];
}

TEST(Windows1252Table, HasEveryByteOnce) {
  ASSERT_EQ(sizeof kTable / sizeof kTable[0], 32u);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(kTable[i].byte, 0x80 + i);
}

// The table above agrees with glibc's converter on every defined byte, so that it is
// the code page and not a copy of ours.
TEST(Windows1252Table, AgreesWithTheSystemConverter) {
  iconv_t cd = iconv_open("UTF-8", "WINDOWS-1252");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  for (const HighByte& h : kTable) {
    if (!h.defined) continue;
    char in[1] = {static_cast<char>(h.byte)};
    char out[8] = {};
    char* inPtr = in;
    char* outPtr = out;
    std::size_t inLeft = 1, outLeft = sizeof out;
    ASSERT_NE(iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<std::size_t>(-1)) << hex(h.byte);
    EXPECT_EQ(std::string(out, outPtr), utf8(h.codePoint)) << hex(h.byte);
  }
  iconv_close(cd);
}

// Writer side: the character in, its one byte out. The five undefined bytes stand for
// the control codes of the same number both ways, as Windows' own conversion has them.
TEST(Windows1252Table, WriterPutsEachCharacterAsItsByte) {
  for (const HighByte& h : kTable) {
    long replaced = 0;
    EXPECT_EQ(exportfile::utf8ToWindows1252(utf8(h.codePoint), &replaced), std::string(1, static_cast<char>(h.byte)))
        << hex(h.byte);
    EXPECT_EQ(replaced, 0) << hex(h.byte);
    const std::string written = exportfile_test::writtenBytes(
        [&](exportfile::ExportWriter& w) { w.printLine("x" + utf8(h.codePoint) + "y"); });
    EXPECT_EQ(written, std::string("x") + static_cast<char>(h.byte) + "y\r\n") << hex(h.byte);
  }
}

// Reader side: a byte in a file that is not UTF-8 (each of these bytes is invalid as
// the start of a UTF-8 sequence, so the fallback decoding starts at it).
TEST(Windows1252Table, ReaderTurnsEachByteIntoItsCharacter) {
  for (const HighByte& h : kTable) {
    auto reader = exportfile::ExportReader::fromBytes(std::string("x") + static_cast<char>(h.byte) + "y\r\n");
    EXPECT_EQ(reader->readLine(), "x" + utf8(h.codePoint) + "y") << hex(h.byte);
    EXPECT_EQ(exportfile::windows1252ToCodePoint(h.byte), h.codePoint) << hex(h.byte);
  }
}

// The same bytes after the decoding switched to the fallback earlier in the file.
TEST(Windows1252Table, ReaderAfterTheSwitchReadsTheSameCharacters) {
  std::string bytes = "caff\xE9\r\n";  // é as Windows-1252: the switch
  std::string expected;
  for (const HighByte& h : kTable) {
    bytes += static_cast<char>(h.byte);
    expected += utf8(h.codePoint);
  }
  bytes += "\r\n";
  auto reader = exportfile::ExportReader::fromBytes(bytes);
  EXPECT_EQ(reader->readLine(), "caff\xC3\xA9");
  EXPECT_EQ(reader->readLine(), expected);
}

// Every character of the code page, and every pair of them (the lookalikes: "Ã©" is the
// UTF-8 of "é", "Ù…" that of an Arabic letter), written by the writer in a file of
// their own and read back: alone in the file, they must come back as written, in a
// file that has no other character above ASCII (ExportWriter::endFile keeps such a
// file from reading as UTF-8) as in one whose first section holds them and whose later
// sections hold other Windows-1252 text.
TEST(Windows1252Table, EveryCharacterAndEveryPairRoundTripsThroughWriterAndReader) {
  std::vector<std::string> characters;  // UTF-8, one per byte 0x20-0xFF (tab aside, no control codes)
  for (int byte = 0x20; byte <= 0xFF; ++byte) {
    if (byte == 0x7F) continue;
    characters.push_back(utf8(exportfile::windows1252ToCodePoint(static_cast<unsigned char>(byte))));
  }
  const auto roundTrip = [](const std::string& text, const std::string& laterText) {
    const std::string written = exportfile_test::writtenBytes([&](exportfile::ExportWriter& w) {
      w.printCount(2);
      w.printLine("F");
      w.printLine(text);
      w.printLine(laterText);
      w.endFile();
    });
    auto reader = exportfile::ExportReader::fromBytes(written);
    reader->readLine();
    reader->readLine();
    const std::string first = reader->readLine();
    const std::string later = reader->readLine();
    return first == text && later == laterText;
  };
  int failures = 0;
  for (std::size_t i = 0; i < characters.size(); ++i) {
    const std::string& a = characters[i];
    // A lookalike needs a byte above ASCII to start it and one to follow it.
    const std::size_t firstHigh = 0x80 - 0x21;  // the index of 0x80 (0x7F is left out)
    for (std::size_t j = firstHigh; i >= firstHigh && j < characters.size(); ++j) {
      const std::string& b = characters[j];
      if (!roundTrip(a + b, "") && ++failures < 10) ADD_FAILURE() << "pair " << a << b;
      if (!roundTrip("x" + a + b + "y", "PI\xC3\x99") && ++failures < 10) ADD_FAILURE() << "pair " << a << b << ", later text";
    }
    if (!roundTrip(a, "") && ++failures < 10) ADD_FAILURE() << "character " << a;
    if (!roundTrip("x" + a + "y", "") && ++failures < 10) ADD_FAILURE() << "character " << a << " inside a text";
    if (!roundTrip("", a) && ++failures < 10) ADD_FAILURE() << "character " << a << " in a later line";
  }
  // Three-byte lookalikes: the typographic apostrophe and the UTF-8 byte-order mark.
  for (const char* text : {"l\xC3\xA2\xE2\x82\xAC\xE2\x84\xA2", "\xC3\xAF\xC2\xBB\xC2\xBF"}) {
    EXPECT_TRUE(roundTrip(text, "")) << text;
  }
  EXPECT_EQ(failures, 0);
}

// Only a file whose bytes above ASCII all form UTF-8 gets the extra line; the others end
// with their last section, as they always did.
TEST(Windows1252Table, ExtraLineOnlyWhenTheFileWouldReadAsUtf8) {
  const auto written = [](const std::string& text) {
    return exportfile_test::writtenBytes([&](exportfile::ExportWriter& w) {
      w.printLine(text);
      w.endFile();
    });
  };
  EXPECT_EQ(written("Rossi"), "Rossi\r\n");
  EXPECT_EQ(written("caff\xC3\xA9"), "caff\xE9\r\n");
  EXPECT_EQ(written("\xC3\x83\xC2\xA9"), "\xC3\xA9\r\n\xFF\r\n");
}

// The index file is decoded as a whole, by its own function.
TEST(Windows1252Table, WholeFileDecodingTurnsEachByteIntoItsCharacter) {
  for (const HighByte& h : kTable) {
    EXPECT_EQ(exportfile::decodeWholeUtf8OrWindows1252(std::string("AZ_") + static_cast<char>(h.byte)),
              "AZ_" + utf8(h.codePoint))
        << hex(h.byte);
  }
}

}  // namespace
