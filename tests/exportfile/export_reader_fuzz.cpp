// libFuzzer target: any bytes given to the reader must neither crash nor loop, and
// every line it returns must be valid UTF-8 that the writer can take back.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "exportfile/export_reader.h"
#include "exportfile/export_writer.h"
#include "exportfile/multi_company_index.h"
#include "exportfile/structure_error.h"
#include "exportfile/text_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  exportfile::parseMultiCompanyIndex(bytes);

  auto reader = exportfile::ExportReader::fromBytes(bytes);
  std::ostringstream sink;
  exportfile::ExportWriter writer(sink);
  unsigned step = 0;
  // Every call consumes at least one line, so this ends after at most size + 1 reads;
  // a read past the end (a count line, a memo without its marker) ends it with a
  // structure error, which is the reader's answer to a truncated file.
  try {
    while (!reader->atEnd()) {
      switch (step++ % 8) {
        case 0:
          try {
            reader->beginSection("TabellaIVA");
          } catch (const exportfile::StructureError&) {
          }
          break;
        case 1: reader->readIntegerOrNull(); break;
        case 2: reader->readNumberOrZero(); break;
        case 3: reader->readDateOrNull(); break;
        case 4: {
          std::string memo = reader->readMemo();
          exportfile::rules::truncateCharacters(memo, 998);
          break;
        }
        case 5: reader->readTrimmedTextOrNull(); break;
        case 6: reader->readNumberOrNull(); break;
        default: {
          std::string line = reader->readLine();
          if (!exportfile::isValidUtf8(line)) __builtin_trap();  // the reader hands out UTF-8 only
          writer.printLine(line);
          break;
        }
      }
    }
  } catch (const exportfile::StructureError&) {
  }
  return 0;
}
