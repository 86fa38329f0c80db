// The run's transaction boundaries on the complete export file broken in a later section:
// a structure error ends the run, the open transaction is rolled back and exactly what
// the earlier boundaries committed stays (first after LinkAgentiCliFor, second after
// StampaPersonalizzata2, third after the last row section, fourth at the end). A file cut
// anywhere (between lines, inside a line, inside a memo, in the last section) is such a
// structure error too.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "e2e_fixture.h"
#include "exportfile/structure_error.h"

namespace e2e {
namespace {

// Tables filled in each of the four transactions, in run order.
const std::vector<std::vector<std::string>>& tablesByTransaction() {
  static const std::vector<std::vector<std::string>> tables = {
      {"TAB_ASPETTO_BENI", "TAB_IVA", "PIANO_CONTI", "CLI_FOR", "AGENTI"},
      {"MAGAZZINO", "LINK_MAGAZZINO_FORNITORI", "STAMPA_PERSONALIZZATA2"},
      {"TESTATA_FATT_ACC", "RIGHE_FATT_ACC", "TESTATA_ORD_FORN", "RIGHE_ORD_FORN"},
      {"PRIMANOTA_DOCUMENTI", "PRIMANOTA_MOVIMENTI", "GIORNALE_TESTATA", "GIORNALE_RIGHE", "PROGRESSIVI"}};
  return tables;
}

// Row counts of the complete migration, from the header lines of e2e_target.golden.
std::int64_t completeCount(const std::string& table) {
  static const std::map<std::string, std::int64_t> counts = [] {
    std::map<std::string, std::int64_t> result;
    const std::string text = readFile(testFile("e2e_target.golden"));
    for (std::size_t at = text.find('['); at != std::string::npos; at = text.find("\n[", at + 1)) {
      if (text[at] == '\n') ++at;
      const std::size_t close = text.find(']', at);
      const std::size_t rows = text.find("] rows ", at);
      if (rows != close) continue;
      result[text.substr(at + 1, close - at - 1)] = std::stoll(text.substr(rows + 7));
    }
    return result;
  }();
  return counts.at(table);
}

// The header line of a section, as it stands in the file: the name on a line of its own
// followed by a count line (a text value may hold a section name too).
std::size_t headerAt(const std::string& file, const std::string& section) {
  const std::string line = "\r\n" + section + "\r\n";
  for (std::size_t at = file.find(line); at != std::string::npos; at = file.find(line, at + 1)) {
    const std::size_t count = at + line.size();
    const std::size_t end = file.find("\r\n", count);
    if (end == std::string::npos || end - count < 3 || file[count] != ' ' || file[end - 1] != ' ') continue;
    if (file.find_first_not_of("0123456789", count + 1) == end - 1) return at + 2;
  }
  throw std::runtime_error("no section " + section);
}

// Where the line k lines below a section's header line begins (0: the header line).
std::size_t lineBelowHeader(const std::string& file, const std::string& section, int k) {
  std::size_t at = headerAt(file, section);
  for (int i = 0; i < k; ++i) at = file.find("\r\n", at) + 2;
  return at;
}

// Where the first end-of-memo marker line after a section's header begins.
std::size_t firstMemoMarkerIn(const std::string& file, const std::string& section) {
  const std::size_t marker = file.find("FINE MEMO", headerAt(file, section));
  return file.rfind("\r\n", marker) + 2;
}

// Where the file's first line ends (the total record count).
std::size_t afterFirstLine(const std::string& file) { return file.find("\r\n") + 2; }

using Kind = exportfile::StructureError::Kind;

struct Case {
  const char* what;
  std::function<void(std::string&)> breakFile;
  const char* sectionInError;  // empty: the file header
  int committed;               // transactions that stay
  Kind kind = Kind::WrongHeader;
};

const Case kCases[] = {
    {"wrong header of the company data, the last section",
     [](std::string& f) { f.replace(headerAt(f, "DatiAzienda"), 11, "DatiAziende"); }, "DatiAzienda", 3},
    {"wrong header of the last row section",
     [](std::string& f) { f.replace(headerAt(f, "RigheOrdForn"), 12, "RigheOrdFor"); }, "RigheOrdForn", 2},
    {"wrong header of the last section of the second transaction",
     [](std::string& f) { f.replace(headerAt(f, "StampaPersonalizzata2"), 21, "StampaPersonalizzata3"); },
     "StampaPersonalizzata2", 1},
    // A truncated file stops the run wherever the cut falls: no missing line is read as
    // an empty value.
    {"file cut after the journal rows", [](std::string& f) { f.erase(headerAt(f, "ProgrDocumenti")); },
     "ProgrDocumenti", 3, Kind::Truncated},
    {"file cut inside the company data, the last section",
     [](std::string& f) { f.erase(lineBelowHeader(f, "DatiAzienda", 10)); }, "DatiAzienda", 3, Kind::Truncated},
    {"file cut inside the last line of the company data", [](std::string& f) { f.erase(f.size() - 4); },
     "DatiAzienda", 3, Kind::Truncated},
    {"file cut inside a memo of the prima nota",
     [](std::string& f) { f.erase(firstMemoMarkerIn(f, "PrimanotaDocumenti")); }, "PrimanotaDocumenti", 3,
     Kind::Truncated},
    {"file cut between two lines of an invoice row",
     [](std::string& f) { f.erase(lineBelowHeader(f, "RigheFatture", 5)); }, "RigheFatture", 2, Kind::Truncated},
    {"file cut inside a line of a warehouse item",
     [](std::string& f) { f.erase(lineBelowHeader(f, "Magazzino", 4) + 2); }, "Magazzino", 1, Kind::Truncated},
    {"file cut inside a customer's memo",
     [](std::string& f) { f.erase(firstMemoMarkerIn(f, "CliFor") - 5); }, "CliFor", 0, Kind::Truncated},
    {"file cut after its first line", [](std::string& f) { f.erase(afterFirstLine(f)); }, "", 0,
     Kind::Truncated},
};

TEST(TransactionBoundaries, BrokenFileKeepsExactlyTheEarlierCommits) {
  const std::string complete = readFile(testFile("e2e_export.golden"));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    const std::string kaltro = folder / "kaltro";
    std::filesystem::create_directory(kaltro);
    const std::string database = installKaltro(kaltro);
    const std::vector<std::string> companyBefore = rowsWhere(database, "DATI_AZIENDA", "ID = 1");

    std::string broken = complete;
    c.breakFile(broken);
    const std::string exportPath = folder / "MVbroken.txt";
    writeFile(exportPath, broken);
    try {
      importExport(exportPath, database);
      ADD_FAILURE() << "the run took the broken file";
    } catch (const exportfile::StructureError& e) {
      EXPECT_EQ(c.kind, e.kind()) << e.what();
      EXPECT_EQ(c.sectionInError, e.expectedSection()) << e.what();
      if (c.kind == Kind::WrongHeader) {
        EXPECT_EQ(std::string("Errore nella struttura del file da importare: ") + c.sectionInError, e.what());
      } else {
        EXPECT_EQ(std::string(e.what()).rfind("Errore nella struttura del file da importare: il file è troncato", 0),
                  0u)
            << e.what();
      }
    }

    for (int t = 0; t < 4; ++t)
      for (const std::string& table : tablesByTransaction()[t])
        EXPECT_EQ(t < c.committed ? completeCount(table) : 0, rowCount(database, table))
            << table << " (transaction " << t + 1 << ")";
    // The company row is written last: it keeps what the installation gave it.
    EXPECT_EQ(companyBefore, rowsWhere(database, "DATI_AZIENDA", "ID = 1"));
  }
}

}  // namespace
}  // namespace e2e
