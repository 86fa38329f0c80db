/*
 * Pins down the section catalogue that drives both export and import. It covers the order of the
 * 45 sections in the file, the archive field and import rule of each value line, special roles and
 * paired columns, and the legacy and target queries. It also covers sequence restarts,
 * version-gated constant columns, the tables counted for totals, the four run transactions, and
 * which sections use their own procedures. Each test reads the catalogue through sections() and
 * findSection() and checks one aspect against literal expectations, so moving a section or a line
 * shows up here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "exportfile/section_catalogue.h"

namespace cat = exportfile::catalogue;

namespace {

// One row of the expected layout. Its index in kSections is the section's zero-based position in
// the file.
struct Expected {
  const char* name;
  std::size_t valueLines;
};

// File order and the number of value lines of one record of every section.
const Expected kSections[] = {
    {"TabellaAspettoBeni", 2}, {"BancheAppoggio", 5}, {"TabellaCausaliTrasporto", 3},
    {"CondPag", 15}, {"TabellaIVA", 11}, {"TabellaProduttori", 2}, {"TabellaVettori", 7},
    {"TabellaCDC", 2}, {"EserciziContabili", 6}, {"EserciziIva", 10}, {"PianoConti", 9},
    {"ModelliTestata", 8}, {"ModelliRighe", 6}, {"UtilizziIVA", 5}, {"CliFor", 51},
    {"Agenti", 19}, {"LinkAgentiCliFor", 2}, {"Magazzino", 21}, {"BarcodeMagazzino", 2},
    {"GiornaleMagazzino", 10}, {"LinkMagazzinoFornitori", 10}, {"DistinteMagazzino", 5},
    {"StampaPersonalizzata", 15}, {"StampaPersonalizzata2", 5}, {"TestataFattAcc", 34},
    {"RigheFattAcc", 11}, {"TestataFatture", 29}, {"RigheFatture", 11}, {"TestataBolle", 35},
    {"RigheBolle", 11}, {"TestataOrdCli", 28}, {"RigheOrdCli", 11}, {"TestataPreventivi", 25},
    {"RighePreventivi", 11}, {"TestataDocGen1", 25}, {"RigheDocGen1", 11},
    {"TestataOrdForn", 21}, {"RigheOrdForn", 11}, {"PrimanotaDocumenti", 24},
    {"PrimanotaMovimenti", 7}, {"PrimanotaIva", 7}, {"GiornaleTestata", 13},
    {"GiornaleRighe", 11}, {"ProgrDocumenti", 3}, {"DatiAzienda", 57},
};

// Each section's number is its 1-based position. findSection returns a pointer into the same
// vector that sections() gives, so lookup and iteration see the same objects, and names match
// case-sensitively.
TEST(SectionCatalogue, FileOrderAndValueLineCounts) {
  const auto& all = cat::sections();
  ASSERT_EQ(all.size(), 45u);
  for (std::size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i].name, kSections[i].name) << "position " << i + 1;
    EXPECT_EQ(all[i].number, static_cast<int>(i) + 1);
    EXPECT_EQ(all[i].lines.size(), kSections[i].valueLines) << all[i].name;
    EXPECT_EQ(cat::findSection(kSections[i].name), &all[i]);
  }
  EXPECT_EQ(cat::findSection("tabellaiva"), nullptr);
}

// Returns the archive field names of a section's value lines, in file order, for whole-list
// comparisons.
std::vector<std::string> fields(const cat::SectionSpec& s) {
  std::vector<std::string> out;
  for (const auto& l : s.lines) out.push_back(l.archiveField);
  return out;
}

TEST(SectionCatalogue, HeaderSectionsFollowTheirFieldLists) {
  EXPECT_EQ(fields(*cat::findSection("TestataFattAcc")),
            (std::vector<std::string>{
                "idDocumento", "idCliFor", "idDestinazione", "Numero", "Anno", "Data", "SConto",
                "ImportoVoci", "ImportoTotale", "idCondPag", "BancaAppoggio", "BancaAppoggio2",
                "SpeseTrasporto", "SpeseBanca", "SpeseBolli", "ImportoIVA", "PercRitAcconto",
                "ImportoRitAcc", "Stampato", "UltimaModifica", "Causale", "AspBeni", "Peso",
                "NColli", "DataPart", "OraPart", "ACura", "idVettore1", "Porto", "Note1", "Note2",
                "DescrizioneEstesa", "ScontoAbituale", "PrezziUnitariIVACompresa"}));
  EXPECT_EQ(fields(*cat::findSection("TestataBolle")),
            (std::vector<std::string>{
                "idDocumento", "idCliFor", "idDestinazione", "Numero", "Anno", "Data", "Stampato",
                "Causale", "AspBeni", "Peso", "NColli", "DataPart", "OraPart", "ACura",
                "idFattura", "UltimaModifica", "Porto", "Note1", "Note2", "DescrizioneEstesa",
                "DestinazioneInBolla", "DDT_RagioneSociale1", "DDT_RagioneSociale2",
                "DDT_Indirizzo", "DDT_Indirizzo2", "DDT_CAP", "DDT_Citta", "DDT_Provincia",
                "LetteraDopoNumero", "FatturareDDT", "UMPeso", "PrezziUnitariIVACompresa",
                "idFattAcc", "StampaPrezzi", "idVettore1"}));
  std::vector<std::string> ordCli = fields(*cat::findSection("TestataOrdCli"));
  std::vector<std::string> preventivi = fields(*cat::findSection("TestataPreventivi"));
  std::vector<std::string> docGen = fields(*cat::findSection("TestataDocGen1"));
  std::vector<std::string> ordForn = fields(*cat::findSection("TestataOrdForn"));
  // These header sections share a common start. TestataOrdCli's first 24 fields equal those of
  // TestataPreventivi and TestataDocGen1, which each have 25 lines, so only their 25th differs.
  // TestataOrdForn shares 14 and adds 7, giving its 21.
  EXPECT_TRUE(std::equal(ordCli.begin(), ordCli.begin() + 24, preventivi.begin()));
  EXPECT_TRUE(std::equal(ordCli.begin(), ordCli.begin() + 24, docGen.begin()));
  EXPECT_TRUE(std::equal(ordCli.begin(), ordCli.begin() + 14, ordForn.begin()));
  EXPECT_EQ(preventivi[24], "idOrdCli");
  EXPECT_EQ(docGen[24], "Scaricato");
  EXPECT_EQ(std::vector<std::string>(ordForn.begin() + 14, ordForn.end()),
            (std::vector<std::string>{"Note1", "Note2", "Note3", "StampaNote", "DescrizioneEstesa",
                                      "Caricato", "PrezziUnitariIVACompresa"}));
  // TestataFatture's second line is TipoDocumento, where TestataFattAcc has idCliFor.
  EXPECT_EQ(fields(*cat::findSection("TestataFatture"))[1], "TipoDocumento");
}

TEST(SectionCatalogue, RuleDifferencesBetweenHeaderSections) {
  // Looks up the rule of one field by name. A missing field is reported and Special is returned,
  // so the comparison fails without stopping the test. The section itself must exist, because
  // findSection's result is dereferenced.
  auto rule = [](const char* section, const char* field) {
    for (const auto& l : cat::findSection(section)->lines) {
      if (l.archiveField == field) return l.rule;
    }
    ADD_FAILURE() << section << " has no " << field;
    return cat::ImportRule::Special;
  };
  // The same field can follow different rules in different sections. SConto is discarded in
  // TestataFattAcc and TestataFatture but read as a number or zero in TestataOrdCli. NColli may be
  // null in TestataBolle but becomes zero in TestataFattAcc.
  EXPECT_EQ(rule("TestataFattAcc", "SConto"), cat::ImportRule::Discard);
  EXPECT_EQ(rule("TestataFatture", "SConto"), cat::ImportRule::Discard);
  EXPECT_EQ(rule("TestataOrdCli", "SConto"), cat::ImportRule::NumberOrZero);
  EXPECT_EQ(rule("TestataBolle", "NColli"), cat::ImportRule::IntegerOrNull);
  EXPECT_EQ(rule("TestataFattAcc", "NColli"), cat::ImportRule::IntegerOrZero);
  EXPECT_EQ(rule("TestataFatture", "GestirePrezziTotali"), cat::ImportRule::Discard);
}

TEST(SectionCatalogue, PaymentConditionsTravelAsReferenceOrNull) {
  // Collects every section holding a ReferenceOrNull line and requires each such line to be
  // idCondPag, written to ID_COND_PAG and read with IntegerOrNull. The set must then be exactly
  // these eight sections.
  std::set<std::string> withReference;
  for (const auto& s : cat::sections()) {
    for (const auto& l : s.lines) {
      if (l.writeAs == cat::WriteAs::ReferenceOrNull) {
        withReference.insert(s.name);
        EXPECT_EQ(l.archiveField, "idCondPag");
        EXPECT_EQ(l.targetColumn, "ID_COND_PAG");
        EXPECT_EQ(l.rule, cat::ImportRule::IntegerOrNull);
      }
    }
  }
  EXPECT_EQ(withReference, (std::set<std::string>{"CliFor", "TestataPreventivi", "TestataOrdCli",
                                                  "TestataOrdForn", "TestataDocGen1",
                                                  "TestataFatture", "TestataFattAcc",
                                                  "PrimanotaDocumenti"}));
}

TEST(SectionCatalogue, MemoFields) {
  std::vector<std::pair<std::string, std::size_t>> memos;
  for (const auto& s : cat::sections()) {
    for (std::size_t i = 0; i < s.lines.size(); ++i) {
      const auto& l = s.lines[i];
      // Memo writing and the Memo import rule must always appear together on a line, so no line is
      // written as a memo and read with another rule, or the reverse.
      EXPECT_EQ(l.writeAs == cat::WriteAs::Memo, l.rule == cat::ImportRule::Memo) << s.name;
      if (l.writeAs == cat::WriteAs::Memo) memos.emplace_back(s.name + "." + l.archiveField, l.memoMaxChars);
    }
  }
  // Exactly three memo lines exist. Each pair gives section.field and memoMaxChars: 998 for CliFor
  // and Magazzino, and 0 for PrimanotaDocumenti.
  EXPECT_EQ(memos, (std::vector<std::pair<std::string, std::size_t>>{
                       {"CliFor.Note", 998}, {"Magazzino.Note", 998}, {"PrimanotaDocumenti.Note", 0}}));
  // The positions are 0-based indexes into lines, so Note is the 17th value line of CliFor, the
  // 16th of Magazzino and the 10th of PrimanotaDocumenti.
  EXPECT_EQ(cat::findSection("CliFor")->lines[16].archiveField, "Note");
  EXPECT_EQ(cat::findSection("Magazzino")->lines[15].archiveField, "Note");
  EXPECT_EQ(cat::findSection("PrimanotaDocumenti")->lines[9].archiveField, "Note");
}

TEST(SectionCatalogue, SpecialLinesSitWhereTheHooksExpectThem) {
  // Lines are given 1-based as in the file, while lineWithRole returns a 0-based index, hence
  // c.line - 1 in the check.
  struct Case { const char* section; cat::LineRole role; int line; };  // line 1-based
  const Case cases[] = {
      {"PianoConti", cat::LineRole::AccountId, 1},
      {"PianoConti", cat::LineRole::AccountDescription, 2},
      {"EserciziContabili", cat::LineRole::FiscalYear, 1},
      {"LinkAgentiCliFor", cat::LineRole::CustomerId, 1},
      {"LinkAgentiCliFor", cat::LineRole::AgentId, 2},
      {"Magazzino", cat::LineRole::LocationDepartment, 15},
      {"StampaPersonalizzata", cat::LineRole::DocumentTypeCode, 1},
      {"StampaPersonalizzata2", cat::LineRole::DocumentTypeCode, 1},
      {"RigheBolle", cat::LineRole::RowId, 1},
      {"RigheBolle", cat::LineRole::NumericDiscount, 7},
      {"RigheBolle", cat::LineRole::DiscountText, 11},
      {"TestataOrdForn", cat::LineRole::DocumentId, 1},
      {"ProgrDocumenti", cat::LineRole::CounterTypeCode, 2},
      {"PrimanotaDocumenti", cat::LineRole::EntryDocumentId, 2},
      {"PrimanotaDocumenti", cat::LineRole::EntryCreatedBy, 3},
      {"PrimanotaDocumenti", cat::LineRole::EntryDocumentDate, 5},
      {"PrimanotaDocumenti", cat::LineRole::EntryDocumentNumber, 6},
      {"PrimanotaDocumenti", cat::LineRole::VatProgressive, 17},
      {"PrimanotaMovimenti", cat::LineRole::MovementLink, 6},
      {"GiornaleTestata", cat::LineRole::JournalEntryId, 7},
      {"GiornaleTestata", cat::LineRole::JournalKind, 8},
      {"GiornaleTestata", cat::LineRole::JournalLink, 9},
      {"GiornaleRighe", cat::LineRole::RoundedAmount, 9},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cat::findSection(c.section)->lineWithRole(c.role), c.line - 1) << c.section;
  }
  // The last of RigheFatture's 11 lines fills two columns, SCONTO1 and SCONTO2. The 15th Magazzino
  // line, the one with the LocationDepartment role, also fills REPARTO.
  const auto& rows = *cat::findSection("RigheFatture");
  EXPECT_EQ(rows.lines[10].targetColumn, "SCONTO1");
  EXPECT_EQ(rows.lines[10].secondColumn, "SCONTO2");
  EXPECT_EQ(cat::findSection("Magazzino")->lines[14].secondColumn, "REPARTO");
}

TEST(SectionCatalogue, QueriesAreBuiltFromTheTableNames) {
  // Row sections join their header section and CliFor with INNER JOINs. Only rows whose header has
  // a matching CliFor record are selected.
  EXPECT_EQ(cat::findSection("RigheBolle")->legacyQuery,
            "SELECT RigheBolle.* FROM (RigheBolle INNER JOIN TestataBolle ON RigheBolle.idDocumento "
            "= TestataBolle.idDocumento) INNER JOIN CliFor ON TestataBolle.idCliFor = "
            "CliFor.idCliFor");
  EXPECT_EQ(cat::findSection("TestataOrdForn")->legacyQuery,
            "SELECT TestataOrdForn.* FROM TestataOrdForn INNER JOIN CliFor ON "
            "TestataOrdForn.idCliFor = CliFor.idCliFor");
  // targetTable is where the rows go, and openQuery selects all of it. DatiAzienda is the
  // exception: it opens only the row with ID = 1.
  EXPECT_EQ(cat::findSection("TestataBolle")->targetTable, "TESTATA_DDT");
  EXPECT_EQ(cat::findSection("TestataBolle")->openQuery, "SELECT * FROM TESTATA_DDT");
  EXPECT_EQ(cat::findSection("DatiAzienda")->openQuery, "SELECT * FROM DATI_AZIENDA WHERE ID = 1");
  // PrimanotaIva uses a LEFT JOIN to CliFor. It keeps rows whose document has an idCliFor, or has
  // none and TipoIva 'C'.
  EXPECT_EQ(cat::findSection("PrimanotaIva")->legacyQuery,
            "SELECT PrimanotaIva.* FROM (PrimanotaIva INNER JOIN PrimanotaDocumenti ON "
            "PrimanotaIva.idPrimanota = PrimanotaDocumenti.idPrimanota) LEFT JOIN CliFor ON "
            "PrimanotaDocumenti.idCliFor = CliFor.idCliFor WHERE (PrimanotaDocumenti.idCliFor IS "
            "NOT NULL) OR (PrimanotaDocumenti.idCliFor IS NULL AND PrimanotaDocumenti.TipoIva = "
            "'C')");
  // BarcodeMagazzino reads no table of its own: it takes Codice and Barcode from Magazzino rows
  // whose Barcode is not empty.
  EXPECT_EQ(cat::findSection("BarcodeMagazzino")->legacyQuery,
            "SELECT Codice, Barcode FROM Magazzino WHERE LEN(Barcode) > 0");
}

TEST(SectionCatalogue, SequencesAndWhenTheyRestart) {
  // Pairs a sequence name with its SequenceRestart mode. Every case here with an empty sequence
  // name has restart None, while the others use one of four modes.
  struct Case { const char* section; const char* sequence; cat::SequenceRestart restart; };
  const Case cases[] = {
      {"BancheAppoggio", "GEN_TAB_BANCHE_ID", cat::SequenceRestart::AfterWithLargestKey},
      {"TabellaIVA", "", cat::SequenceRestart::None},
      {"TabellaCDC", "", cat::SequenceRestart::None},
      {"ModelliTestata", "", cat::SequenceRestart::None},
      {"ModelliRighe", "GEN_MODELLI_ID", cat::SequenceRestart::AfterWithLargestModelId},
      {"BarcodeMagazzino", "GEN_MAG_BARCODE_ID", cat::SequenceRestart::AfterWithRecordCount},
      {"StampaPersonalizzata", "GEN_STAMPA_PERSONALIZZATA_ID", cat::SequenceRestart::BeforeWithZero},
      {"StampaPersonalizzata2", "GEN_STAMPA_PERSONALIZZATA2_ID", cat::SequenceRestart::BeforeWithZero},
      {"ProgrDocumenti", "GEN_PROGRESSIVI_ID", cat::SequenceRestart::BeforeWithZero},
      {"TestataFattAcc", "", cat::SequenceRestart::None},
      {"RigheFattAcc", "", cat::SequenceRestart::None},
      {"GiornaleRighe", "GEN_GIORNALE_RIGHE_ID", cat::SequenceRestart::AfterWithLargestKey},
      {"DatiAzienda", "", cat::SequenceRestart::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cat::findSection(c.section)->sequence, c.sequence) << c.section;
    EXPECT_EQ(cat::findSection(c.section)->restart, c.restart) << c.section;
  }
}

// Which constant columns a target archive version gets.
std::vector<std::string> constantsFor(const char* section, int version) {
  // Keeps, in catalogue order, the columns of the constants whose appliesTo accepts the version.
  std::vector<std::string> out;
  for (const auto& c : cat::findSection(section)->constants) {
    if (c.appliesTo(version)) out.push_back(c.column);
  }
  return out;
}

TEST(SectionCatalogue, VersionGatedConstants) {
  // Each threshold includes the named version. SDD joins CondPag at 76 but not at 75,
  // PERSONA_FISICA joins CliFor at 133, and IGNORA_IN_COMUNICAZIONE_FATTURE joins
  // PrimanotaDocumenti at 129.
  EXPECT_TRUE(constantsFor("CondPag", 75).empty());
  EXPECT_EQ(constantsFor("CondPag", 76), std::vector<std::string>{"SDD"});
  EXPECT_TRUE(constantsFor("CliFor", 132).empty());
  EXPECT_EQ(constantsFor("CliFor", 133), std::vector<std::string>{"PERSONA_FISICA"});
  // DatiAzienda's set grows with the version: none at 8, four at 100 and seven at 137.
  EXPECT_EQ(constantsFor("DatiAzienda", 100),
            (std::vector<std::string>{"FE_PERSONA_FISICA", "FE_REA_GESTIRE",
                                      "FE_REA_CAPITALE_SOCIALE", "FE_RA_GESTIRE"}));
  EXPECT_EQ(constantsFor("DatiAzienda", 137).size(), 7u);
  EXPECT_TRUE(constantsFor("DatiAzienda", 8).empty());
  EXPECT_TRUE(constantsFor("PrimanotaDocumenti", 128).empty());
  EXPECT_EQ(constantsFor("PrimanotaDocumenti", 129),
            std::vector<std::string>{"IGNORA_IN_COMUNICAZIONE_FATTURE"});
  EXPECT_EQ(constantsFor("PrimanotaDocumenti", 141).size(), 2u);
  // Some constants apply from version 0, so even version 0 gets them.
  EXPECT_EQ(constantsFor("TestataBolle", 0),
            (std::vector<std::string>{"SCONTO", "IMPORTO_VOCI", "IMPORTO_TOTALE", "IMPORTO_IVA",
                                      "SCARICARE_MAGAZZINO"}));
  EXPECT_EQ(constantsFor("TestataFattAcc", 0),
            (std::vector<std::string>{"SCARICARE_MAGAZZINO", "UM_PESO", "USA_RIT_ACCONTO"}));
  // constants[1] is UM_PESO, matching its place in the list above, and it is a text constant.
  const auto& umPeso = cat::findSection("TestataFattAcc")->constants[1];
  EXPECT_EQ(umPeso.kind, cat::ConstantKind::Text);
  EXPECT_EQ(umPeso.text, "");
}

TEST(SectionCatalogue, TotalCountCoversFortyOneTables) {
  // The list holds 41 names, all distinct, all section names and none of the four listed. With 45
  // sections this leaves exactly the other 41, so each remaining section is counted once.
  const auto& tables = cat::totalCountTables();
  EXPECT_EQ(tables.size(), 41u);
  std::set<std::string> unique(tables.begin(), tables.end());
  EXPECT_EQ(unique.size(), 41u);
  for (const char* left : {"ModelliTestata", "ModelliRighe", "LinkAgentiCliFor", "BarcodeMagazzino"}) {
    EXPECT_EQ(unique.count(left), 0u) << left;
  }
  for (const auto& t : tables) EXPECT_NE(cat::findSection(t), nullptr) << t;
}

// The run commits its sections in four transactions of consecutive sections; the report
// names each by its first and last section. Sections with code of their own at one end
// are marked so, and only those: the others get the generic procedure unregistered.
TEST(SectionCatalogue, TransactionsAndHandlingAreSectionFields) {
  std::vector<std::string> inGroups;
  // Each RunGroup's sections must start and end at the named sections. The four lists joined in
  // this order must equal the whole file order, so the groups are consecutive, do not overlap and
  // leave no section out.
  const std::vector<std::pair<cat::RunGroup, std::pair<std::string, std::string>>> bounds = {
      {cat::RunGroup::MasterData, {"TabellaAspettoBeni", "LinkAgentiCliFor"}},
      {cat::RunGroup::Warehouse, {"Magazzino", "StampaPersonalizzata2"}},
      {cat::RunGroup::Documents, {"TestataFattAcc", "RigheOrdForn"}},
      {cat::RunGroup::Accounting, {"PrimanotaDocumenti", "DatiAzienda"}}};
  for (const auto& [group, ends] : bounds) {
    const auto& names = cat::sectionsOf(group);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), ends.first);
    EXPECT_EQ(names.back(), ends.second);
    inGroups.insert(inGroups.end(), names.begin(), names.end());
  }
  std::vector<std::string> all;
  for (const auto& s : cat::sections()) all.push_back(s.name);
  EXPECT_EQ(inGroups, all);

  std::vector<std::string> ownWriters, genericImports;
  // writing and importing are fields of each section. Only two sections have a Special writing
  // procedure, and exactly these 17 use the Generic import.
  for (const auto& s : cat::sections()) {
    if (s.writing == cat::Procedure::Special) ownWriters.push_back(s.name);
    if (s.importing == cat::Procedure::Generic) genericImports.push_back(s.name);
  }
  EXPECT_EQ(ownWriters, (std::vector<std::string>{"StampaPersonalizzata", "PrimanotaDocumenti"}));
  EXPECT_EQ(genericImports,
            (std::vector<std::string>{"TabellaAspettoBeni", "BancheAppoggio", "TabellaCausaliTrasporto", "CondPag",
                                      "TabellaIVA", "TabellaProduttori", "TabellaVettori", "TabellaCDC", "EserciziIva",
                                      "UtilizziIVA", "CliFor", "Agenti", "BarcodeMagazzino", "GiornaleMagazzino",
                                      "LinkMagazzinoFornitori", "DistinteMagazzino", "PrimanotaIva"}));
}

TEST(SectionCatalogue, EveryStandardLineWithARuleHasAColumn) {
  for (const auto& s : cat::sections()) {
    for (const auto& l : s.lines) {
      // A line needs a target column unless its rule is Discard or Special, or its section has the
      // LinkAgentiCliFor hook. Discard lines, for their part, must have no column.
      bool needsColumn = l.rule != cat::ImportRule::Discard && l.rule != cat::ImportRule::Special &&
                         s.hook != cat::SectionHook::LinkAgentiCliFor;
      if (needsColumn) {
        EXPECT_FALSE(l.targetColumn.empty()) << s.name << "." << l.archiveField;
      }
      if (l.rule == cat::ImportRule::Discard) {
        EXPECT_TRUE(l.targetColumn.empty()) << s.name;
      }
    }
  }
}

}  // namespace
