/*
 * Builds the text picture of the target database that the complete migration is compared with: a
 * fixed list of tables, each with a where clause picking the rows to show, and a fixed list of
 * sequences. describeTarget walks both lists and asks the fixture's rowCount, rowsWhere and
 * sequenceValue for each entry, so the blocks come out in list order. Each block is keyed by its
 * bracketed name, and migration_test matches those keys against the blocks it parses from
 * e2e_target.golden.
 */
#include "target_tables.h"

#include "e2e_fixture.h"

namespace e2e {

// A function-local static is built once, on the first call, and the returned reference stays valid
// for the whole run. The clause "1 = 1" shows every row of its table.
const std::vector<TargetTable>& targetTables() {
  static const std::vector<TargetTable> tables = {
      {"TAB_ASPETTO_BENI", "ID_RECORD = 3"},
      {"TAB_BANCHE", "ID_BANCA = 6"},
      {"TAB_CAUS_TRASPORTO", "ID_RECORD IN (1, 2)"},
      {"TAB_COND_PAG", "ID_COND_PAG = 2"},
      {"TAB_IVA", "ID_TAB_IVA = 99"},
      {"TAB_PRODUTTORI", "ID_RECORD = -7"},
      {"TAB_VETTORI", "ID_VETTORE = 5"},
      {"TAB_CDC", "CDC = '01'"},
      {"ESERCIZI_CONTABILI", "ANNO = 2024"},
      {"ESERCIZI_IVA", "ANNO = 2025"},
      {"PIANO_CONTI", "ID_CONTO = '05.01.001'"},
      {"PIANO_CONTI_DESCRIZIONE", "ID = 3"},
      {"MODELLI_TESTATA", "ID_MODELLO = 3"},
      {"MODELLI_RIGHE", "ID_RIGA = 1"},
      {"UTILIZZI_IVA", "ID_RIGA = 8"},
      {"CLI_FOR", "ID_CLI_FOR = 10"},
      {"AGENTI", "ID_CLI_FOR = 30"},
      {"MAGAZZINO", "CODICE = 'A001'"},
      {"MAG_BARCODE", "CODICE = 'A001'"},
      {"GIORNALE_MAGAZZINO", "ID_GIORNALE_MAGAZZINO = 1"},
      {"LINK_MAGAZZINO_FORNITORI", "ID_MAGAZZINO_FORNITORI = 1"},
      {"DISTINTE_MAGAZZINO", "ID_DISTINTE = 1"},
      {"STAMPA_PERSONALIZZATA", "DESCRIZIONE = 'Prezzo'"},
      {"STAMPA_PERSONALIZZATA2", "1 = 1"},
      {"TESTATA_FATT_ACC", "ID_DOCUMENTO = 500"},
      {"RIGHE_FATT_ACC", "ID_RIGA_DOCUMENTO = 40"},
      {"TESTATA_FATTURE", "ID_DOCUMENTO = 10"},
      {"RIGHE_FATTURE", "ID_RIGA_DOCUMENTO = 900"},
      {"TESTATA_DDT", "ID_DOCUMENTO = 200"},
      {"RIGHE_DDT", "ID_RIGA_DOCUMENTO = 12"},
      {"TESTATA_ORD_CLI", "ID_DOCUMENTO = 20"},
      {"RIGHE_ORD_CLI", "ID_RIGA_DOCUMENTO = 5"},
      {"TESTATA_PREVENTIVI", "ID_DOCUMENTO = 30"},
      {"RIGHE_PREVENTIVI", "ID_RIGA_DOCUMENTO = 7"},
      {"TESTATA_DOC_GEN1", "ID_DOCUMENTO = 40"},
      {"RIGHE_DOC_GEN1", "ID_RIGA_DOCUMENTO = 9"},
      {"TESTATA_ORD_FORN", "ID_DOCUMENTO = 20"},
      {"RIGHE_ORD_FORN", "ID_RIGA_DOCUMENTO = 8"},
      {"PRIMANOTA_DOCUMENTI", "ID_PRIMANOTA = 1"},
      {"PRIMANOTA_MOVIMENTI", "ID_MOVIMENTO = 102"},
      {"PRIMANOTA_IVA", "ID_PRIMANOTA_IVA = 201"},
      {"GIORNALE_TESTATA", "ID_TESTATA = 301"},
      {"GIORNALE_RIGHE", "ID_RIGA = 402"},
      // The numbering counters: all of them, the rebuilt ones included.
      {"PROGRESSIVI", "1 = 1"},
      {"DATI_AZIENDA", "ID = 1"},
      // Emptied by the run and never filled.
      {"EMAIL_INVIATE", "1 = 1"},
      {"IMPORTAZIONE_MAGAZZINO", "1 = 1"},
  };
  return tables;
}

// The order here is the order of the "NAME = value" lines in the sequences block. Changing a name
// or the order changes the text compared with the golden file.
const std::vector<std::string>& targetSequences() {
  static const std::vector<std::string> sequences = {
      "GEN_TAB_ASPETTO_BENI_ID", "GEN_TAB_BANCHE_ID", "GEN_TAB_CAUS_TRASPORTO_ID",
      "GEN_TAB_COND_PAG_ID", "GEN_TAB_PRODUTTORI_ID", "GEN_TAB_VETTORI_ID",
      "GEN_CLI_FOR_ID", "GEN_MAG_BARCODE_ID", "GEN_GIORNALE_MAGAZZINO_ID",
      "GEN_LINK_MAGAZZINO_FORNITORI_ID", "GEN_DISTINTE_MAGAZZINO_ID", "GEN_STAMPA_PERSONALIZZATA_ID",
      "GEN_STAMPA_PERSONALIZZATA2_ID", "GEN_TESTATA_DOCUMENTI_ID", "GEN_RIGHE_DOCUMENTI_ID",
      "GEN_PROGRESSIVI_ID", "GEN_PIANO_CONTI_DESCRIZIONE_ID", "GEN_MODELLI_ID",
      "GEN_UTILIZZI_IVA_ID", "GEN_PRIMANOTA_DOCUMENTI_ID", "GEN_PRIMANOTA_MOVIMENTI_ID",
      "GEN_PRIMANOTA_IVA_ID", "GEN_GIORNALE_TESTATA_ID", "GEN_GIORNALE_RIGHE_ID",
      "GEN_EMAIL_INVIATE_ID"};
  return sequences;
}

std::vector<std::pair<std::string, std::string>> describeTarget(const std::string& databaseFile) {
  std::vector<std::pair<std::string, std::string>> blocks;
  for (const TargetTable& table : targetTables()) {
    // The count covers the whole table, not just the where clause. A table of 4 rows with clause
    // "ID_BANCA = 6" gives "[TAB_BANCHE] rows 4, where ID_BANCA = 6".
    std::string text = "[" + table.name + "] rows " + std::to_string(rowCount(databaseFile, table.name)) +
                       ", where " + table.where + "\n";
    for (const std::string& line : rowsWhere(databaseFile, table.name, table.where)) text += line + "\n";
    // The extra line feed leaves the empty line that ends each block. The key is the bracketed
    // name without brackets, which is how goldenBlocks keys its map.
    blocks.emplace_back(table.name, text + "\n");
  }
  std::string text = "[sequences]\n";
  for (const std::string& sequence : targetSequences())
    text += sequence + " = " + std::to_string(sequenceValue(databaseFile, sequence)) + "\n";
  // "sequences" is the name inside "[sequences]", so this block too has a matching golden key.
  blocks.emplace_back("sequences", text + "\n");
  return blocks;
}

}  // namespace e2e
