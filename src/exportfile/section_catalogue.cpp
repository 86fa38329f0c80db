/*
 * Builds, once, the ordered list of SectionSpec that describes every section of the export file.
 * For each section it records the legacy query, the target table with its key column, sequence and
 * restart policy, one ValueLine per file line (import rule, role, write form) and the constant
 * columns. buildCatalogue appends the sections in file order, tags consecutive runs of them with a
 * RunGroup, adds the census (the records a query, writer or import leaves out, and why) and
 * numbers the sections from 1. sections() keeps that vector in a function-local static.
 * findSection, totalCountTables and sectionsOf read it, and the last two cache lists of names
 * derived from it.
 */
#include "exportfile/section_catalogue.h"

#include <algorithm>
#include <stdexcept>
#include <tuple>

namespace exportfile {
namespace catalogue {
namespace {

using R = ImportRule;

// Base builder that every other line helper goes through; role, key, writeAs and the memo limit
// keep whatever defaults ValueLine gives them.
ValueLine line(std::string field, std::string column, ImportRule rule) {
  ValueLine l;
  l.archiveField = std::move(field);
  l.targetColumn = std::move(column);
  l.rule = rule;
  return l;
}

// Key lines are the ones addCensus copies into census.keyFields, in line order. The rule defaults
// to Integer; text keys such as PianoConti's idConto and Magazzino's codice pass R::Text.
ValueLine keyLine(std::string field, std::string column, ImportRule rule = R::Integer) {
  ValueLine l = line(std::move(field), std::move(column), rule);
  l.key = true;
  return l;
}

// A line the file carries but the import drops: empty target column and rule Discard.
ValueLine discard(std::string field) { return line(std::move(field), "", R::Discard); }

// maxChars stays 0 when not given, as for PrimanotaDocumenti's Note; the CliFor and Magazzino
// notes pass 998.
ValueLine memo(std::string field, std::string column, std::size_t maxChars = 0) {
  ValueLine l = line(std::move(field), std::move(column), R::Memo);
  l.writeAs = WriteAs::Memo;
  l.memoMaxChars = maxChars;
  return l;
}

// Takes the line by value and returns the changed copy, so calls nest as withRole(keyLine(...),
// role).
ValueLine withRole(ValueLine l, LineRole role) {
  l.role = role;
  return l;
}

// With rule Special the role, not the rule, decides how the line reads: see readsAsInteger and
// readsAsNumber below.
ValueLine special(std::string field, std::string column, LineRole role) {
  return withRole(line(std::move(field), std::move(column), R::Special), role);
}

// The idCondPag line of CliFor and PrimanotaDocumenti, written as ReferenceOrNull; documentHeader
// gives its own idCondPag line the same write form.
ValueLine paymentCondition(std::string column = "ID_COND_PAG") {
  ValueLine l = line("idCondPag", std::move(column), R::IntegerOrNull);
  l.writeAs = WriteAs::ReferenceOrNull;
  return l;
}

// above is stored as onlyWhenVersionAbove and stays empty when not passed; CondPag's SDD, for
// example, passes 75.
ConstantColumn boolConstant(std::string column, bool value, std::optional<int> above = {}) {
  ConstantColumn c;
  c.column = std::move(column);
  c.kind = ConstantKind::Boolean;
  c.boolean = value;
  c.onlyWhenVersionAbove = above;
  return c;
}

ConstantColumn intConstant(std::string column, std::int32_t value, std::optional<int> above = {}) {
  ConstantColumn c;
  c.column = std::move(column);
  c.kind = ConstantKind::Int32;
  c.integer = value;
  c.onlyWhenVersionAbove = above;
  return c;
}

ConstantColumn doubleConstant(std::string column, double value, std::optional<int> above = {}) {
  ConstantColumn c;
  c.column = std::move(column);
  c.kind = ConstantKind::Double;
  c.number = value;
  c.onlyWhenVersionAbove = above;
  return c;
}

// Takes no version argument, so onlyWhenVersionAbove is left unset for text constants.
ConstantColumn textConstant(std::string column, std::string value) {
  ConstantColumn c;
  c.column = std::move(column);
  c.kind = ConstantKind::Text;
  c.text = std::move(value);
  return c;
}

// Every call in this file leaves table empty: ID_BARCODE of BarcodeMagazzino and NUMERO_RIGA of
// PrimanotaMovimenti.
ConstantColumn runningNumber(std::string column, std::string table = "") {
  ConstantColumn c;
  c.column = std::move(column);
  c.kind = ConstantKind::RunningNumber;
  c.table = std::move(table);
  return c;
}

// All sections are made here, so openQuery and restart follow the two rules below unless a caller
// overwrites them afterwards, as DatiAzienda does with openQuery.
SectionSpec section(std::string name, std::string query, std::string table, std::string key,
                    std::string sequence = "",
                    SequenceRestart restart = SequenceRestart::AfterWithLargestKey) {
  SectionSpec s;
  s.name = std::move(name);
  s.legacyQuery = std::move(query);
  s.targetTable = std::move(table);
  // A section without a target table, such as LinkAgentiCliFor, gets no open query.
  s.openQuery = s.targetTable.empty() ? "" : "SELECT * FROM " + s.targetTable;
  s.keyColumn = std::move(key);
  s.sequence = std::move(sequence);
  // Without a sequence the restart is forced to None whatever was passed. TabellaIVA, for example,
  // ends with None, while BarcodeMagazzino keeps AfterWithRecordCount.
  s.restart = s.sequence.empty() ? SequenceRestart::None : restart;
  return s;
}

// Builds the plain SELECT * query that most sections read their legacy table with.
std::string selectAll(const std::string& table) { return "SELECT * FROM " + table; }

// ---- Tax, payment, bank and transport tables ------------------------------------

void addReferenceTables(std::vector<SectionSpec>& out) {
  {
    // First section pushed, so buildCatalogue numbers it 1; the position in the vector is the
    // position in the file.
    SectionSpec s = section("TabellaAspettoBeni", selectAll("TabellaAspettoBeni"),
                            "TAB_ASPETTO_BENI", "ID_RECORD", "GEN_TAB_ASPETTO_BENI_ID");
    s.lines = {keyLine("idRecord", "ID_RECORD"), line("Descrizione", "DESCRIZIONE", R::Text)};
    out.push_back(s);
  }
  {
    SectionSpec s = section("BancheAppoggio", selectAll("BancheAppoggio"), "TAB_BANCHE",
                            "ID_BANCA", "GEN_TAB_BANCHE_ID");
    // The two bank description fields go to DESCRIZIONE1 and DESCRIZIONE2.
    s.lines = {keyLine("idBanca", "ID_BANCA"), line("BancaAppoggio", "DESCRIZIONE1", R::Text),
               line("BancaAppoggio2", "DESCRIZIONE2", R::Text), line("ABI", "ABI", R::Text),
               line("CAB", "CAB", R::Text)};
    out.push_back(s);
  }
  {
    SectionSpec s = section("TabellaCausaliTrasporto", selectAll("TabellaCausaliTrasporto"),
                            "TAB_CAUS_TRASPORTO", "ID_RECORD", "GEN_TAB_CAUS_TRASPORTO_ID");
    s.lines = {keyLine("idRecord", "ID_RECORD"), line("Descrizione", "DESCRIZIONE", R::Text),
               line("FatturareDDT", "FATTURARE_DDT", R::FlagS)};
    out.push_back(s);
  }
  {
    // Its key line alone carries the role CondPagId, which marks the id of each row written in
    // this section.
    SectionSpec s = section("CondPag", selectAll("CondPag"), "TAB_COND_PAG", "ID_COND_PAG",
                            "GEN_TAB_COND_PAG_ID");
    s.hook = SectionHook::CondPag;
    s.lines = {withRole(keyLine("idCondPag", "ID_COND_PAG"), LineRole::CondPagId),
               line("Descrizione", "DESCRIZIONE", R::Text)};
    // Interleaves the four instalments, so the lines run Giorni1, FineMese1, Percentuale1, Giorni2
    // and so on, 12 lines in all; with the key, Descrizione and RicevutaBancaria the section has
    // 15 lines.
    for (int n = 1; n <= 4; ++n) {
      std::string i = std::to_string(n);
      s.lines.push_back(line("Giorni" + i, "GIORNI_" + i, R::IntegerOrZero));
      s.lines.push_back(line("FineMese" + i, "FINE_MESE_" + i, R::Text));
      s.lines.push_back(line("Percentuale" + i, "PERCENTUALE_" + i, R::NumberOrZero));
    }
    s.lines.push_back(line("RicevutaBancaria", "RICEVUTA_BANCARIA", R::Text));
    // SDD is written as false, carrying onlyWhenVersionAbove 75.
    s.constants = {boolConstant("SDD", false, 75)};
    out.push_back(s);
  }
  {
    SectionSpec s = section("TabellaIVA", selectAll("TabellaIVA"), "TAB_IVA", "ID_TAB_IVA");
    // EsenteNonImponibile is read and dropped, while Esente and NonImponibile arrive as separate
    // flag lines. No sequence is named, so the restart is None.
    s.lines = {keyLine("idTabIva", "ID_TAB_IVA"),
               line("Descrizione", "DESCRIZIONE", R::Text),
               line("Aliquota", "ALIQUOTA", R::NumberOrZero),
               line("PercDetr", "PERC_DETR", R::NumberOrZero),
               discard("EsenteNonImponibile"),
               line("EsclusoFuoriCampo", "ESCLUSO_FUORI_CAMPO", R::FlagS),
               line("ReverseCharge", "REVERSE_CHARGE", R::FlagS),
               line("Esente", "ESENTE", R::FlagS),
               line("NonImponibile", "NON_IMPONIBILE", R::FlagS),
               line("NonEsposta", "NON_ESPOSTA", R::FlagS),
               line("IgnoraInElencoCliFor", "IGNORA_IN_ELENCO_CLI_FOR", R::FlagS)};
    out.push_back(s);
  }
  {
    SectionSpec s = section("TabellaProduttori", selectAll("TabellaProduttori"),
                            "TAB_PRODUTTORI", "ID_RECORD", "GEN_TAB_PRODUTTORI_ID");
    s.lines = {keyLine("idRecord", "ID_RECORD"), line("Descrizione", "DESCRIZIONE", R::Text)};
    out.push_back(s);
  }
  {
    SectionSpec s = section("TabellaVettori", selectAll("TabellaVettori"), "TAB_VETTORI",
                            "ID_VETTORE", "GEN_TAB_VETTORI_ID");
    // The file field idRecord fills the column ID_VETTORE.
    s.lines = {keyLine("idRecord", "ID_VETTORE"),
               line("Descrizione", "DESCRIZIONE1", R::Text),
               line("Descrizione2", "DESCRIZIONE2", R::Text),
               line("Descrizione3", "DESCRIZIONE3", R::Text),
               line("Descrizione4", "DESCRIZIONE4", R::Text),
               line("PartitaIVA", "PARTITA_IVA", R::Text),
               line("IscrizioneAlbo", "ISCRIZIONE_ALBO", R::Text)};
    out.push_back(s);
  }
  {
    // A text key and no sequence: CDC codes are taken as they stand.
    SectionSpec s = section("TabellaCDC", selectAll("TabellaCDC"), "TAB_CDC", "CDC");
    s.lines = {keyLine("CDC", "CDC", R::Text), line("Descrizione", "DESCRIZIONE", R::Text)};
    out.push_back(s);
  }
}

// ---- Chart of accounts, fiscal years, posting models, VAT uses -------------------

void addAccountingStructure(std::vector<SectionSpec>& out) {
  {
    // Its key carries role FiscalYear. The census of PianoConti depends on this table: when it is
    // empty the account descriptions are lost.
    SectionSpec s = section("EserciziContabili", selectAll("EserciziContabili"),
                            "ESERCIZI_CONTABILI", "ANNO");
    s.hook = SectionHook::EserciziContabili;
    s.importing = Procedure::Special;
    s.lines = {withRole(keyLine("Anno", "ANNO"), LineRole::FiscalYear),
               line("DataIni", "DATA_INI", R::DateOrNull),
               line("DataFin", "DATA_FIN", R::DateOrNull),
               line("UltimaStampaGiornale", "ULTIMA_STAMPA_GIORNALE", R::DateOrNull),
               line("ChiusoContoEconomico", "CHIUSO_CONTO_ECONOMICO", R::FlagS),
               line("ChiusoStatoPatrimoniale", "CHIUSO_STATO_PATRIMONIALE", R::FlagS)};
    out.push_back(s);
  }
  {
    SectionSpec s = section("EserciziIva", selectAll("EserciziIva"), "ESERCIZI_IVA", "ANNO");
    s.lines = {keyLine("Anno", "ANNO"),
               line("DataIni", "DATA_INI", R::DateOrNull),
               line("DataFin", "DATA_FIN", R::DateOrNull),
               line("UltimaStampaAcquisti", "ULTIMA_STAMPA_ACQUISTI", R::DateOrNull),
               line("UltimaStampaVendite", "ULTIMA_STAMPA_VENDITE", R::DateOrNull),
               line("UltimaStampaCorrispettivi", "ULTIMA_STAMPA_CORRISPETTIVI", R::DateOrNull),
               line("CreditoPrec", "CREDITO_PREC", R::NumberOrZero),
               line("DebitoPrec", "DEBITO_PREC", R::NumberOrZero),
               line("ArrotPrec", "ARROT_PREC", R::NumberOrZero),
               line("UltimaStampaLiquidazioneIVA", "ULTIMA_STAMPA_LIQUIDAZIONE_IVA", R::DateOrNull)};
    out.push_back(s);
  }
  {
    // Descriptions go to the second table PIANO_CONTI_DESCRIZIONE (keyed ID); the Descrizione line
    // has no column in PIANO_CONTI and is marked by role AccountDescription.
    SectionSpec s = section("PianoConti", selectAll("PianoConti"), "PIANO_CONTI", "ID_CONTO");
    s.hook = SectionHook::PianoConti;
    s.importing = Procedure::Special;
    s.secondTable = "PIANO_CONTI_DESCRIZIONE";
    s.secondKeyColumn = "ID";
    s.lines = {withRole(keyLine("idConto", "ID_CONTO", R::Text), LineRole::AccountId),
               special("Descrizione", "", LineRole::AccountDescription),
               line("Conto", "CONTO", R::IntegerOrZero),
               line("SConto", "SCONTO", R::IntegerOrZero),
               line("SSConto", "SSCONTO", R::IntegerOrZero),
               line("ClienteFornitore", "CLIENTE_FORNITORE", R::Text),
               line("Tipo", "TIPO", R::Text),
               line("IgnoraInSituazioneContabile", "IGNORA_IN_SITUAZIONE_CONTABILE", R::FlagS),
               line("Tipo2", "TIPO2", R::Text)};
    out.push_back(s);
  }
  {
    SectionSpec s = section("ModelliTestata", selectAll("ModelliTestata"), "MODELLI_TESTATA",
                            "ID_MODELLO");
    s.hook = SectionHook::ModelliTestata;
    s.importing = Procedure::Special;
    // countedInTotal false keeps this section out of totalCountTables.
    s.countedInTotal = false;
    s.lines = {withRole(keyLine("idModello", "ID_MODELLO"), LineRole::ModelId),
               line("Descrizione", "DESCRIZIONE", R::Text),
               line("TipoIVA", "TIPO_IVA", R::Text),
               line("idTabIva", "ID_TAB_IVA", R::IntegerOrNull),
               line("Scadenze", "SCADENZE", R::FlagS),
               discard("UltimaModifica"),
               line("NotaAccredito", "NOTA_ACCREDITO", R::FlagS),
               line("TipoIVARiferimento", "TIPO_IVA_RIFERIMENTO", R::Text)};
    out.push_back(s);
  }
  {
    // The rows restart GEN_MODELLI_ID with AfterWithLargestModelId; ModelliTestata names no
    // sequence. Both key lines carry role ModelId.
    SectionSpec s = section("ModelliRighe", selectAll("ModelliRighe"), "MODELLI_RIGHE",
                            "ID_RIGA", "GEN_MODELLI_ID", SequenceRestart::AfterWithLargestModelId);
    s.hook = SectionHook::ModelliRighe;
    s.importing = Procedure::Special;
    s.countedInTotal = false;
    s.lines = {withRole(keyLine("idRiga", "ID_RIGA"), LineRole::ModelId),
               line("idModello", "ID_MODELLO", R::IntegerOrNull),
               line("idConto", "ID_CONTO", R::Text),
               line("NumeroRiga", "NUMERO_RIGA", R::IntegerOrNull),
               line("Tipo", "TIPO", R::Text),
               line("DareAvere", "DARE_AVERE", R::Text)};
    out.push_back(s);
  }
  {
    SectionSpec s = section("UtilizziIVA", selectAll("UtilizziIVA"), "UTILIZZI_IVA", "ID_RIGA",
                            "GEN_UTILIZZI_IVA_ID");
    s.lines = {keyLine("idRiga", "ID_RIGA"),
               line("Anno", "ANNO", R::IntegerOrNull),
               line("Data", "DATA", R::DateOrNull),
               line("Importo", "IMPORTO", R::NumberOrZero),
               line("Descrizione", "DESCRIZIONE", R::Text)};
    out.push_back(s);
  }
}

// ---- Customers, suppliers and agents ---------------------------------------------

void addCustomers(std::vector<SectionSpec>& out) {
  {
    // The largest section of master data; idCondPag comes through paymentCondition() and the notes
    // are a memo of at most 998 characters.
    SectionSpec s = section("CliFor", selectAll("CliFor"), "CLI_FOR", "ID_CLI_FOR",
                            "GEN_CLI_FOR_ID");
    s.lines = {keyLine("idCliFor", "ID_CLI_FOR"),
               line("ClienteOFornitore", "CLI_O_FOR", R::Text),
               line("NomeAbituale", "NOME_ABITUALE", R::Text),
               line("RagioneSociale1", "RAGIONE_SOCIALE1", R::Text),
               line("RagioneSociale2", "RAGIONE_SOCIALE2", R::Text),
               line("Indirizzo", "INDIRIZZO1", R::Text),
               line("Indirizzo2", "INDIRIZZO2", R::Text),
               line("CAP", "CAP", R::Text),
               line("Citta", "CITTA", R::Text),
               line("Provincia", "PROVINCIA", R::Text),
               line("PartitaIVA", "PARTITA_IVA", R::Text),
               line("CodiceFiscale", "CODICE_FISCALE", R::Text),
               line("Telefono1", "TELEFONO1", R::Text),
               line("Telefono2", "TELEFONO2", R::Text),
               line("Fax", "FAX", R::Text),
               line("FasciaDiPrezzo", "FASCIA_PREZZO", R::Text),
               memo("Note", "NOTE", 998),
               line("Tipo", "TIPO", R::Text),
               paymentCondition(),
               discard("Vettore1"),
               discard("Vettore2"),
               line("BancaAppoggio", "BANCA1", R::Text),
               line("Annullato", "ANNULLATO", R::Text),
               line("E-Mail", "EMAIL", R::Text),
               line("BancaAppoggio2", "BANCA2", R::Text),
               line("ABI", "ABI", R::Text),
               line("CAB", "CAB", R::Text),
               line("idContoCliente", "ID_CONTO_CLIENTE", R::TrimmedTextOrNull),
               line("idContoFornitore", "ID_CONTO_FORNITORE", R::TrimmedTextOrNull),
               line("idTabIva", "ID_TAB_IVA", R::IntegerOrNull),
               line("SLRagioneSociale1", "SL_RAGIONE_SOCIALE1", R::Text),
               line("SLRagioneSociale2", "SL_RAGIONE_SOCIALE2", R::Text),
               line("SLIndirizzo", "SL_INDIRIZZO1", R::Text),
               line("SLIndirizzo2", "SL_INDIRIZZO2", R::Text),
               line("SLCAP", "SL_CAP", R::Text),
               line("SLCitta", "SL_CITTA", R::Text),
               line("SLProvincia", "SL_PROVINCIA", R::Text),
               line("NoteInFattura", "NOTE_IN_FATTURA", R::Text),
               line("Ritenuta", "RITENUTA", R::FlagS),
               line("DNascita", "D_NASCITA", R::DateOrNull),
               line("LNascita", "L_NASCITA", R::Text),
               line("PNascita", "P_NASCITA", R::Text),
               line("ResIndirizzo", "RES_INDIRIZZO", R::Text),
               line("ResCitta", "RES_CITTA", R::Text),
               line("ResProvincia", "RES_PROVINCIA", R::Text),
               line("ScontoAbituale", "SCONTO_ABITUALE", R::NumberOrZero),
               line("NoteInPreventivo", "NOTE_IN_PREVENTIVO", R::Text),
               line("SpeseBanca", "SPESE_BANCA", R::NumberOrZero),
               line("IgnoraInElencoCliFor", "IGNORA_IN_ELENCO_CLI_FOR", R::FlagS),
               line("SpeseTrasporto", "SPESE_TRASPORTO", R::NumberOrZero),
               line("idVettore1", "ID_VETTORE", R::IntegerOrNull)};
    // PERSONA_FISICA is written as true, carrying onlyWhenVersionAbove 132.
    s.constants = {boolConstant("PERSONA_FISICA", true, 132)};
    out.push_back(s);
  }
  {
    // The inner join on CliFor leaves out agents whose idCliFor is Null or names no customer;
    // addCensus records those cases through joined().
    SectionSpec s = section(
        "Agenti",
        "SELECT Agenti.* FROM Agenti INNER JOIN CliFor ON Agenti.idCliFor = CliFor.idCliFor",
        "AGENTI", "ID_CLI_FOR");
    s.lines = {keyLine("idCliFor", "ID_CLI_FOR"),
               line("TipoProvvigione", "TIPO_PROVVIGIONE", R::Text),
               line("ProvvFissa", "PROVV_FISSA", R::NumberOrZero)};
    for (int n = 1; n <= 8; ++n) {
      std::string i = std::to_string(n);
      s.lines.push_back(line("Fascia" + i + "Fin", "FASCIA_" + i + "FIN", R::NumberOrZero));
      s.lines.push_back(line("Fascia" + i + "Provv", "FASCIA_" + i + "PROVV", R::NumberOrZero));
    }
    out.push_back(s);
  }
  {
    // Lists customers whose idAgente is an agent that the Agenti query itself exports (Agenti
    // joined to CliFor as CliFor_1). Neither a target table nor a key column is given, so the open
    // query stays empty and the lines carry only their roles.
    SectionSpec s = section(
        "LinkAgentiCliFor",
        "SELECT CliFor.idCliFor, CliFor.idAgente FROM (CliFor INNER JOIN Agenti ON "
        "CliFor.idAgente = Agenti.idCliFor) INNER JOIN CliFor AS CliFor_1 ON Agenti.idCliFor = "
        "CliFor_1.idCliFor",
        "", "");
    s.hook = SectionHook::LinkAgentiCliFor;
    s.importing = Procedure::Special;
    s.countedInTotal = false;
    s.lines = {withRole(line("idCliFor", "", R::Integer), LineRole::CustomerId),
               withRole(line("idAgente", "", R::Integer), LineRole::AgentId)};
    out.push_back(s);
  }
}

// ---- Warehouse --------------------------------------------------------------------

void addWarehouse(std::vector<SectionSpec>& out) {
  {
    // No sequence, and the key codice is the second line, after Famiglia, so key lines need not
    // come first.
    SectionSpec s = section("Magazzino", selectAll("Magazzino"), "MAGAZZINO", "CODICE");
    s.hook = SectionHook::Magazzino;
    s.importing = Procedure::Special;
    // A Special line that fills two columns, COLLOCAZIONE and REPARTO.
    ValueLine location = special("Collocazione", "COLLOCAZIONE", LineRole::LocationDepartment);
    location.secondColumn = "REPARTO";
    s.lines = {line("Famiglia", "FAMIGLIA", R::Text),
               keyLine("codice", "CODICE", R::Text),
               line("Descrizione", "DESCRIZIONE", R::Text),
               line("idTabIva", "ID_TAB_IVA", R::IntegerOrNull),
               line("UM", "UM", R::Text),
               line("Giacenza", "GIACENZA", R::NumberOrZero),
               line("QImpegnata", "Q_IMPEGNATA", R::NumberOrZero),
               line("Ricar1", "RICAR1", R::NumberOrZero),
               line("Ricar2", "RICAR2", R::NumberOrZero),
               line("Ricar3", "RICAR3", R::NumberOrZero),
               line("Ricar4", "RICAR4", R::NumberOrZero),
               line("ScortaMinima", "SCORTA_MINIMA", R::NumberOrZero),
               line("QRiordino", "Q_RIORDINO", R::NumberOrZero),
               line("QConfezione", "Q_CONFEZIONE", R::NumberOrZero),
               location,
               memo("Note", "NOTE", 998),
               line("Note2Descr", "NOTE_2_DESCR", R::Text),
               line("idProduttore", "ID_PRODUTTORE", R::IntegerOrNull),
               line("PrezzoListino", "COSTO_LISTINO", R::NumberOrZero),
               line("PrezzoNetto", "COSTO_NETTO", R::NumberOrZero),
               line("Provvigione", "PROVVIGIONE", R::NumberOrZero)};
    out.push_back(s);
  }
  {
    // Reads Magazzino itself, only articles with a non-empty Barcode. It has no key line:
    // ID_BARCODE is a running number, and GEN_MAG_BARCODE_ID restarts AfterWithRecordCount.
    SectionSpec s = section("BarcodeMagazzino",
                            "SELECT Codice, Barcode FROM Magazzino WHERE LEN(Barcode) > 0",
                            "MAG_BARCODE", "ID_BARCODE", "GEN_MAG_BARCODE_ID",
                            SequenceRestart::AfterWithRecordCount);
    s.hook = SectionHook::BarcodeMagazzino;
    s.countedInTotal = false;
    s.lines = {line("codice", "CODICE", R::Text),
               line("Barcode", "BARCODE", R::Text)};
    s.constants = {runningNumber("ID_BARCODE")};
    out.push_back(s);
  }
  {
    // The inner join leaves out movements whose Codice names no article.
    SectionSpec s = section(
        "GiornaleMagazzino",
        "SELECT GiornaleMagazzino.* FROM GiornaleMagazzino INNER JOIN Magazzino ON "
        "GiornaleMagazzino.Codice = Magazzino.Codice",
        "GIORNALE_MAGAZZINO", "ID_GIORNALE_MAGAZZINO", "GEN_GIORNALE_MAGAZZINO_ID");
    s.lines = {keyLine("idGiornaleMagazzino", "ID_GIORNALE_MAGAZZINO"),
               line("codice", "CODICE", R::Text),
               line("Quantita", "QUANTITA", R::NumberOrZero),
               line("DataMovimento", "DATA_MOVIMENTO", R::DateOrNull),
               line("DataRegistrazione", "DATA_REGISTRAZIONE", R::DateOrNull),
               line("idCausale", "ID_CAUSALE", R::IntegerOrNull),
               line("NDocumento", "N_DOCUMENTO", R::Text),
               line("DataDocumento", "DATA_DOCUMENTO", R::DateOrNull),
               line("idCliFor", "ID_CLI_FOR", R::IntegerOrNull),
               line("PrezzoNetto", "COSTO_NETTO", R::NumberOrZero)};
    out.push_back(s);
  }
  {
    // Two inner joins, one on the article and one on the supplier, so the census records both
    // references.
    SectionSpec s = section(
        "LinkMagazzinoFornitori",
        "SELECT LinkMagazzinoFornitori.* FROM (LinkMagazzinoFornitori INNER JOIN Magazzino ON "
        "LinkMagazzinoFornitori.CodiceArticolo = Magazzino.Codice) INNER JOIN CliFor ON "
        "LinkMagazzinoFornitori.idCliFor = CliFor.idCliFor",
        "LINK_MAGAZZINO_FORNITORI", "ID_MAGAZZINO_FORNITORI", "GEN_LINK_MAGAZZINO_FORNITORI_ID");
    s.lines = {keyLine("idMagazzinoFornitori", "ID_MAGAZZINO_FORNITORI"),
               line("idCliFor", "ID_CLI_FOR", R::IntegerOrNull),
               line("CodiceArticolo", "CODICE", R::Text),
               line("Sc1", "SC1", R::NumberOrZero),
               line("Sc2", "SC2", R::NumberOrZero),
               line("Sc3", "SC3", R::NumberOrZero),
               line("CodPForn", "COD_P_FORN", R::TextOrNull),
               line("Preferenziale", "PREFERENZIALE", R::FlagS),
               line("UltimoCarico", "ULTIMO_CARICO", R::DateOrNull),
               line("PrezzoNetto", "COSTO_NETTO", R::NumberOrZero)};
    out.push_back(s);
  }
  {
    // A plain copy with its own sequence; CodPadre and CodFiglio are kept as text.
    SectionSpec s = section("DistinteMagazzino", selectAll("DistinteMagazzino"),
                            "DISTINTE_MAGAZZINO", "ID_DISTINTE", "GEN_DISTINTE_MAGAZZINO_ID");
    s.lines = {keyLine("idDistinte", "ID_DISTINTE"),
               line("Sequenza", "SEQUENZA", R::Text),
               line("CodPadre", "COD_PADRE", R::Text),
               line("CodFiglio", "COD_FIGLIO", R::Text),
               line("Quantita", "QUANTITA", R::NumberOrZero)};
    out.push_back(s);
  }
}

// ---- Print layouts ------------------------------------------------------------------

void addPrintLayouts(std::vector<SectionSpec>& out) {
  {
    // The ORDER BY fixes the row order in the file, and BeforeWithZero restarts the sequence
    // before the rows are numbered. Writing is Special as well: the writer skips the four rows the
    // census lists under stage Writer.
    SectionSpec s = section(
        "StampaPersonalizzata",
        "SELECT * FROM StampaPersonalizzata ORDER BY TipoDocumento, TestataRighe, NumeroOrdine",
        "STAMPA_PERSONALIZZATA", "ID", "GEN_STAMPA_PERSONALIZZATA_ID",
        SequenceRestart::BeforeWithZero);
    s.hook = SectionHook::StampaPersonalizzata;
    s.importing = Procedure::Special;
    s.writing = Procedure::Special;
    s.lines = {special("TipoDocumento", "TIPO_DOCUMENTO", LineRole::DocumentTypeCode),
               line("TestataRighe", "TESTATA_RIGHE", R::Text),
               line("NumeroOrdine", "NUMERO_ORDINE", R::IntegerOrNull),
               line("Descrizione", "DESCRIZIONE", R::Text),
               line("x", "X", R::NumberOrNull),
               line("y", "Y", R::NumberOrNull),
               line("X2", "X2", R::NumberOrNull),
               line("Y2", "Y2", R::NumberOrNull),
               line("InUso", "IN_USO", R::FlagS),
               line("InUso2", "IN_USO2", R::FlagS),
               line("InizioFine", "INIZIO_FINE", R::Text),
               line("InizioFine2", "INIZIO_FINE2", R::Text),
               line("Lung", "LUNG", R::IntegerOrNull),
               line("Lung2", "LUNG2", R::IntegerOrNull),
               line("Numerico", "NUMERICO", R::FlagS)};
    out.push_back(s);
  }
  {
    // Its rows are numbered by the table's own sequence, like those of
    // StampaPersonalizzata: restarted with 0 first, so that a second run numbers them as
    // the first did.
    SectionSpec s =
        section("StampaPersonalizzata2", "SELECT * FROM StampaPersonalizzata2 ORDER BY TipoDocumento",
                "STAMPA_PERSONALIZZATA2", "ID", "GEN_STAMPA_PERSONALIZZATA2_ID", SequenceRestart::BeforeWithZero);
    // No key line; addCensus gives it TipoDocumento as its key field.
    s.hook = SectionHook::StampaPersonalizzata2;
    s.importing = Procedure::Special;
    s.lines = {special("TipoDocumento", "TIPO_DOCUMENTO", LineRole::DocumentTypeCode),
               line("InizioRighe", "INIZIO_RIGHE", R::NumberOrNull),
               line("InizioRighe2", "INIZIO_RIGHE2", R::NumberOrNull),
               line("FineRighe", "FINE_RIGHE", R::NumberOrNull),
               line("FineRighe2", "FINE_RIGHE2", R::NumberOrNull)};
    out.push_back(s);
  }
}

// ---- Commercial documents -----------------------------------------------------------

struct DocumentKind {
  const char* header;     // legacy header table = header section name
  const char* rows;       // legacy row table = row section name
  const char* code;       // legacy document-type code
  // Target tables of the header and row sections of this kind.
  const char* headerTarget;
  const char* rowTarget;
};

// In file order; each header section is followed by the rows of the same kind.
constexpr DocumentKind kDocumentKinds[] = {
    {"TestataFattAcc", "RigheFattAcc", "FA", "TESTATA_FATT_ACC", "RIGHE_FATT_ACC"},
    {"TestataFatture", "RigheFatture", "F_", "TESTATA_FATTURE", "RIGHE_FATTURE"},
    {"TestataBolle", "RigheBolle", "B_", "TESTATA_DDT", "RIGHE_DDT"},
    {"TestataOrdCli", "RigheOrdCli", "OC", "TESTATA_ORD_CLI", "RIGHE_ORD_CLI"},
    {"TestataPreventivi", "RighePreventivi", "P_", "TESTATA_PREVENTIVI", "RIGHE_PREVENTIVI"},
    {"TestataDocGen1", "RigheDocGen1", "D1", "TESTATA_DOC_GEN1", "RIGHE_DOC_GEN1"},
    {"TestataOrdForn", "RigheOrdForn", "OF", "TESTATA_ORD_FORN", "RIGHE_ORD_FORN"},
};
// Must equal the number of entries in kDocumentKinds and the width of HeaderField::line:
// addDocuments loops up to it and documentHeader indexes line[] with a column below it.
constexpr int kKinds = 7;

// One header field with its line in each of the seven header sections (0: absent), in
// the column order of kDocumentKinds.
struct HeaderField {
  const char* field;
  const char* column;  // "" for a discarded field
  ImportRule rule;
  // line[k] is the 1-based position of the field in the header section of kDocumentKinds[k]. In
  // each column the nonzero numbers must run 1..n with no gap and no repeat, or documentHeader
  // throws.
  int line[kKinds];
};

// The order of the entries does not matter, because documentHeader sorts by number. In the B_
// column, for example, the numbers run 1 idDocumento, 2 idCliFor, 3 idDestinazione, 4 Numero … up
// to 35 idVettore1, so TestataBolle has 35 lines.
constexpr HeaderField kHeaderFields[] = {
    //                                                            FA  F_  B_  OC  P_  D1  OF
    {"idDocumento", "ID_DOCUMENTO", R::Integer,                  {1, 1, 1, 1, 1, 1, 1}},
    {"idCliFor", "ID_CLI_FOR", R::IntegerOrNull,                 {2, 3, 2, 2, 2, 2, 2}},
    {"Numero", "NUMERO", R::IntegerOrNull,                       {4, 4, 4, 3, 3, 3, 3}},
    {"Anno", "ANNO", R::IntegerOrNull,                           {5, 5, 5, 4, 4, 4, 4}},
    {"Data", "DATA", R::DateOrNull,                              {6, 6, 6, 5, 5, 5, 5}},
    {"SConto", "SCONTO", R::NumberOrZero,                        {7, 7, 0, 6, 6, 6, 6}},
    {"ImportoVoci", "IMPORTO_VOCI", R::NumberOrZero,             {8, 8, 0, 7, 7, 7, 7}},
    {"ImportoTotale", "IMPORTO_TOTALE", R::NumberOrZero,         {9, 9, 0, 8, 8, 8, 8}},
    {"idCondPag", "ID_COND_PAG", R::IntegerOrNull,               {10, 10, 0, 9, 9, 9, 9}},
    {"BancaAppoggio", "BANCA1", R::Text,                         {11, 11, 0, 10, 10, 10, 10}},
    {"BancaAppoggio2", "BANCA2", R::Text,                        {12, 12, 0, 11, 11, 11, 11}},
    {"ImportoIVA", "IMPORTO_IVA", R::NumberOrZero,               {16, 16, 0, 12, 12, 12, 12}},
    {"Stampato", "STAMPATO", R::FlagS,                           {19, 19, 7, 13, 13, 13, 13}},
    {"UltimaModifica", "ULTIMA_MODIFICA", R::DateOrNull,         {20, 20, 16, 14, 14, 14, 14}},
    {"idFattura", "ID_FATTURA", R::IntegerOrNull,                {0, 0, 15, 15, 15, 15, 0}},
    {"ConsegnaPrevista", "CONSEGNA_PREVISTA", R::Text,           {0, 0, 0, 16, 16, 16, 0}},
    {"ValiditaOfferta", "VALIDITA_OFFERTA", R::Text,             {0, 0, 0, 17, 17, 17, 0}},
    {"Note1", "NOTE1", R::Text,                                  {30, 0, 18, 18, 18, 18, 15}},
    {"Note2", "NOTE2", R::Text,                                  {31, 0, 19, 19, 19, 19, 16}},
    {"Note3", "NOTE3", R::Text,                                  {0, 0, 0, 20, 20, 20, 17}},
    {"StampaNote", "STAMPA_NOTE", R::FlagS,                      {0, 0, 0, 21, 21, 21, 18}},
    {"DescrizioneEstesa", "DESCRIZIONE_ESTESA", R::FlagS,        {32, 21, 20, 22, 22, 22, 19}},
    {"idBolla", "ID_DDT", R::IntegerOrNull,                      {0, 0, 0, 23, 23, 23, 0}},
    {"PrezziUnitariIVACompresa", "PREZZI_UNITARI_IVA_COMPRESA", R::FlagS, {34, 26, 32, 24, 24, 24, 21}},
    {"idOrdCli", "ID_ORD_CLI", R::IntegerOrNull,                 {0, 0, 0, 0, 25, 0, 0}},
    {"Evaso", "EVASO", R::FlagS,                                 {0, 0, 0, 25, 0, 0, 0}},
    {"DataEvasione", "DATA_EVASIONE", R::DateOrNull,             {0, 0, 0, 26, 0, 0, 0}},
    {"IgnoraBolleFatture", "IGNORA_DDT_FATTURE", R::FlagS,       {0, 0, 0, 27, 0, 0, 0}},
    {"Impegnato", "IMPEGNATO", R::FlagS,                         {0, 0, 0, 28, 0, 0, 0}},
    {"Scaricato", "SCARICATO", R::FlagS,                         {0, 0, 0, 0, 0, 25, 0}},
    {"Caricato", "CARICATO", R::FlagS,                           {0, 0, 0, 0, 0, 0, 20}},
    {"TipoDocumento", "FATTURA_NOTA_CREDITO", R::Text,           {0, 2, 0, 0, 0, 0, 0}},
    {"SpeseTrasporto", "SPESE_TRASPORTO", R::NumberOrZero,       {13, 13, 0, 0, 0, 0, 0}},
    {"SpeseBanca", "SPESE_BANCA", R::NumberOrZero,               {14, 14, 0, 0, 0, 0, 0}},
    {"SpeseBolli", "SPESE_BOLLI", R::NumberOrZero,               {15, 15, 0, 0, 0, 0, 0}},
    {"PercRitAcconto", "PERC_RIT_ACCONTO", R::NumberOrZero,      {17, 17, 0, 0, 0, 0, 0}},
    {"ImportoRitAcc", "IMPORTO_RIT_ACCONTO", R::NumberOrZero,    {18, 18, 0, 0, 0, 0, 0}},
    {"ABI", "ABI", R::Text,                                      {0, 22, 0, 0, 0, 0, 0}},
    {"CAB", "CAB", R::Text,                                      {0, 23, 0, 0, 0, 0, 0}},
    {"LetteraDopoNumero", "SERIE_NUMERAZIONE", R::Text,          {0, 24, 29, 0, 0, 0, 0}},
    {"ScontoAbituale", "SCONTO", R::NumberOrZero,                {33, 25, 0, 0, 0, 0, 0}},
    {"idAgente", "ID_AGENTE", R::IntegerOrNull,                  {0, 27, 0, 0, 0, 0, 0}},
    {"UsaRitenutaAcconto", "USA_RIT_ACCONTO", R::FlagS,          {0, 28, 0, 0, 0, 0, 0}},
    {"GestirePrezziTotali", "", R::Discard,                      {0, 29, 0, 0, 0, 0, 0}},
    {"idDestinazione", "ID_DESTINAZIONE", R::IntegerOrNull,      {3, 0, 3, 0, 0, 0, 0}},
    {"Causale", "CAUSALE", R::Text,                              {21, 0, 8, 0, 0, 0, 0}},
    {"AspBeni", "ASPETTO_BENI", R::Text,                         {22, 0, 9, 0, 0, 0, 0}},
    {"Peso", "PESO", R::NumberOrZero,                            {23, 0, 10, 0, 0, 0, 0}},
    {"NColli", "N_COLLI", R::IntegerOrZero,                      {24, 0, 11, 0, 0, 0, 0}},
    {"DataPart", "DATA_PARTENZA", R::DateOrNull,                 {25, 0, 12, 0, 0, 0, 0}},
    {"OraPart", "ORA_PARTENZA", R::Text,                         {26, 0, 13, 0, 0, 0, 0}},
    {"ACura", "A_CURA", R::Text,                                 {27, 0, 14, 0, 0, 0, 0}},
    {"idVettore1", "ID_VETTORE1", R::IntegerOrNull,              {28, 0, 35, 0, 0, 0, 0}},
    {"Porto", "PORTO", R::Text,                                  {29, 0, 17, 0, 0, 0, 0}},
    {"DestinazioneInBolla", "DESTINAZIONE_IN_DDT", R::FlagS,     {0, 0, 21, 0, 0, 0, 0}},
    {"DDT_RagioneSociale1", "DDT_RAGIONE_SOCIALE1", R::Text,     {0, 0, 22, 0, 0, 0, 0}},
    {"DDT_RagioneSociale2", "DDT_RAGIONE_SOCIALE2", R::Text,     {0, 0, 23, 0, 0, 0, 0}},
    {"DDT_Indirizzo", "DDT_INDIRIZZO1", R::Text,                 {0, 0, 24, 0, 0, 0, 0}},
    {"DDT_Indirizzo2", "DDT_INDIRIZZO2", R::Text,                {0, 0, 25, 0, 0, 0, 0}},
    {"DDT_CAP", "DDT_CAP", R::Text,                              {0, 0, 26, 0, 0, 0, 0}},
    {"DDT_Citta", "DDT_CITTA", R::Text,                          {0, 0, 27, 0, 0, 0, 0}},
    {"DDT_Provincia", "DDT_PROVINCIA", R::Text,                  {0, 0, 28, 0, 0, 0, 0}},
    {"FatturareDDT", "FATTURARE_DDT", R::FlagS,                  {0, 0, 30, 0, 0, 0, 0}},
    {"UMPeso", "UM_PESO", R::Text,                               {0, 0, 31, 0, 0, 0, 0}},
    {"idFattAcc", "ID_FATT_ACC", R::IntegerOrNull,               {0, 0, 33, 0, 0, 0, 0}},
    {"StampaPrezzi", "STAMPA_PREZZI", R::FlagS,                  {0, 0, 34, 0, 0, 0, 0}},
};

// Cells whose rule differs from their row's rule.
struct HeaderOverride {
  const char* section;
  const char* field;
  ImportRule rule;
};
// Applied over the row's rule. SConto becomes Discard in both invoice sections, so its column is
// dropped, and NColli of delivery notes becomes IntegerOrNull instead of IntegerOrZero.
constexpr HeaderOverride kHeaderOverrides[] = {
    // Invoices take their discount from ScontoAbituale.
    {"TestataFattAcc", "SConto", R::Discard},
    {"TestataFatture", "SConto", R::Discard},
    {"TestataBolle", "NColli", R::IntegerOrNull},
};

// column selects the line[] entry of this kind. The join on CliFor leaves out headers whose
// customer or supplier is missing, and the census records those cases. There is no sequence, so
// the restart is None.
SectionSpec documentHeader(const DocumentKind& kind, int column) {
  std::string t = kind.header;
  SectionSpec s = section(t, "SELECT " + t + ".* FROM " + t + " INNER JOIN CliFor ON " + t +
                                 ".idCliFor = CliFor.idCliFor",
                          kind.headerTarget, "ID_DOCUMENTO");
  s.hook = SectionHook::DocumentHeader;
  s.importing = Procedure::Special;
  s.documentKind = kind.code;

  std::vector<std::pair<int, ValueLine>> numbered;
  for (const HeaderField& f : kHeaderFields) {
    int at = f.line[column];
    // Fields absent from this kind get no line.
    if (at == 0) continue;
    ImportRule rule = f.rule;
    // The loop does not stop at a match, so a later override of the same cell would win.
    for (const HeaderOverride& o : kHeaderOverrides) {
      if (t == o.section && std::string(f.field) == o.field) rule = o.rule;
    }
    // A discarded line gets an empty column whether Discard comes from the table, as for
    // GestirePrezziTotali, or from an override, as for SConto in invoices.
    ValueLine l = line(f.field, rule == R::Discard ? "" : f.column, rule);
    // The same write form that paymentCondition() gives.
    if (l.archiveField == "idCondPag") l.writeAs = WriteAs::ReferenceOrNull;
    // idDocumento is the only key line, so the census key of every header section is idDocumento.
    if (l.archiveField == "idDocumento") {
      l.key = true;
      l.role = LineRole::DocumentId;
    }
    numbered.emplace_back(at, l);
  }
  // Ties come only from duplicate numbers, and the check below turns those into a throw, so the
  // order between equal entries never reaches s.lines.
  std::sort(numbered.begin(), numbered.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < numbered.size(); ++i) {
    // With numbers 1, 2, 4 the third entry expects 3 and throws; with 1, 1, 2 the second expects 2
    // and throws. The logic_error leaves buildCatalogue, and so the first call to sections().
    if (numbered[i].first != static_cast<int>(i) + 1) {
      throw std::logic_error("header field table has a gap in section " + t);
    }
    s.lines.push_back(numbered[i].second);
  }

  // These four amount columns are 0 in the B_ column of kHeaderFields, so TestataBolle writes 0.0
  // constants for them.
  if (t == "TestataBolle") {
    // Delivery notes carry no amounts.
    for (const char* c : {"SCONTO", "IMPORTO_VOCI", "IMPORTO_TOTALE", "IMPORTO_IVA"}) {
      s.constants.push_back(doubleConstant(c, 0.0));
    }
  }
  // SCARICARE_MAGAZZINO is written as false for delivery notes and both kinds of invoice.
  if (t == "TestataBolle" || t == "TestataFatture" || t == "TestataFattAcc") {
    s.constants.push_back(boolConstant("SCARICARE_MAGAZZINO", false));
  }
  // UMPeso and UsaRitenutaAcconto have no line in the FA column, so TestataFattAcc fills UM_PESO
  // and USA_RIT_ACCONTO with constants.
  if (t == "TestataFattAcc") {
    s.constants.push_back(textConstant("UM_PESO", ""));
    s.constants.push_back(boolConstant("USA_RIT_ACCONTO", false));
  }
  return s;
}

// The query joins each row to its header and the header to CliFor, so the rows of a header its own
// query leaves out are left out too; the third census rule of the rows records this.
SectionSpec documentRows(const DocumentKind& kind) {
  std::string r = kind.rows;
  std::string t = kind.header;
  SectionSpec s = section(r,
                          "SELECT " + r + ".* FROM (" + r + " INNER JOIN " + t + " ON " + r +
                              ".idDocumento = " + t + ".idDocumento) INNER JOIN CliFor ON " + t +
                              ".idCliFor = CliFor.idCliFor",
                          kind.rowTarget, "ID_DOCUMENTO");
  s.hook = SectionHook::DocumentRows;
  s.importing = Procedure::Special;
  s.documentKind = kind.code;
  // The header table of the same kind, kept with the rows section.
  s.legacyHeaderTable = t;
  // The text discount fills SCONTO1 and SCONTO2, while the numeric SConto line has no column and
  // reads as a number through its role.
  ValueLine discountText = special("ScontoTxt", "SCONTO1", LineRole::DiscountText);
  discountText.secondColumn = "SCONTO2";
  // The row id is not a keyLine, so addCensus finds no key here and later sets keyFields to
  // idRigaDocumento; the section's key column is still ID_DOCUMENTO.
  s.lines = {withRole(line("idRigaDocumento", "ID_RIGA_DOCUMENTO", R::Integer), LineRole::RowId),
             line("idDocumento", "ID_DOCUMENTO", R::IntegerOrNull),
             line("NumeroRiga", "NUMERO_RIGA", R::IntegerOrNull),
             line("codice", "CODICE", R::Text),
             line("Descrizione", "DESCRIZIONE", R::Text),
             line("Quantita", "QUANTITA", R::NumberOrZero),
             special("SConto", "", LineRole::NumericDiscount),
             line("UM", "UM", R::Text),
             line("idTabIva", "ID_TAB_IVA", R::IntegerOrNull),
             line("Prezzo", "PREZZO", R::NumberOrZero),
             discountText};
  return s;
}

// Pushes header then rows for each kind in the order FA, F_, B_, OC, P_, D1, OF, 14 sections in
// all; k is both the kind and the column of kHeaderFields.
void addDocuments(std::vector<SectionSpec>& out) {
  for (int k = 0; k < kKinds; ++k) {
    out.push_back(documentHeader(kDocumentKinds[k], k));
    out.push_back(documentRows(kDocumentKinds[k]));
  }
}

// ---- Prima nota, journal and VAT ----------------------------------------------------

const char kEntryCondition[] =
    "LEFT JOIN CliFor ON PrimanotaDocumenti.idCliFor = CliFor.idCliFor WHERE "
    "(PrimanotaDocumenti.idCliFor IS NOT NULL) OR (PrimanotaDocumenti.idCliFor IS NULL AND "
    "PrimanotaDocumenti.TipoIva = 'C')";

// The entries are read in full; their movements and VAT lines are filtered by kEntryCondition, and
// the census records what that filter leaves out.
void addPrimaNota(std::vector<SectionSpec>& out) {
  {
    // Both writing and importing are Special. idDocumento, CreatoDa and NDocumento are marked by
    // roles, and the first two have no column of their own.
    SectionSpec s = section("PrimanotaDocumenti", selectAll("PrimanotaDocumenti"),
                            "PRIMANOTA_DOCUMENTI", "ID_PRIMANOTA", "GEN_PRIMANOTA_DOCUMENTI_ID");
    s.hook = SectionHook::PrimanotaDocumenti;
    s.importing = Procedure::Special;
    s.writing = Procedure::Special;
    s.lines = {keyLine("idPrimanota", "ID_PRIMANOTA"),
               special("idDocumento", "", LineRole::EntryDocumentId),
               special("CreatoDa", "", LineRole::EntryCreatedBy),
               line("DataRegistrazione", "DATA_REGISTRAZIONE", R::DateOrNull),
               withRole(line("DataDocumento", "DATA_DOCUMENTO", R::DateOrNull),
                        LineRole::EntryDocumentDate),
               special("NDocumento", "N_DOCUMENTO", LineRole::EntryDocumentNumber),
               line("ImportoTotale", "IMPORTO_TOTALE", R::NumberOrZero),
               line("ImportoIVA", "IMPORTO_IVA", R::NumberOrZero),
               line("idCliFor", "ID_CLI_FOR", R::IntegerOrNull),
               memo("Note", "NOTE"),
               line("Tipo", "TIPO", R::Text),
               paymentCondition(),
               line("Saldato", "SALDATO", R::FlagS),
               line("idModello", "ID_MODELLO", R::IntegerOrNull),
               line("Scadenze", "SCADENZE", R::FlagS),
               line("TipoIVA", "TIPO_IVA", R::Text),
               withRole(line("ProgrIVA", "PROGR_IVA", R::IntegerOrZero), LineRole::VatProgressive),
               line("EsercizioIVA", "ESERCIZIO_IVA", R::IntegerOrZero),
               line("NotaAccredito", "NOTA_ACCREDITO", R::FlagS),
               line("NRegistroIVA", "N_REGISTRO_IVA", R::IntegerOrZero),
               line("ImpNonSoggRitenuta", "IMP_NON_SOGG_RITENUTA", R::NumberOrZero),
               line("NotaAccreditoAnniPrecedenti", "NOTA_ACCREDITO_ANNI_PRECEDENTI", R::FlagS),
               line("ComunicazioneIVA", "COMUNICAZIONE_IVA", R::IntegerOrZero),
               line("NoleggioLeasing", "NOLEGGIO_LEASING", R::Text)};
    // The two constants carry onlyWhenVersionAbove 128 and 140.
    s.constants = {boolConstant("IGNORA_IN_COMUNICAZIONE_FATTURE", false, 128),
                   intConstant("CDF_POSIZIONE", 0, 140)};
    out.push_back(s);
  }
  {
    // kEntryCondition keeps a movement when its entry's idCliFor is not Null or, when it is Null,
    // when TipoIva is 'C'. The test is on PrimanotaDocumenti.idCliFor, so the LEFT JOIN to CliFor
    // removes no row by itself.
    SectionSpec s = section(
        "PrimanotaMovimenti",
        std::string("SELECT PrimanotaMovimenti.* FROM (PrimanotaMovimenti INNER JOIN "
                    "PrimanotaDocumenti ON PrimanotaMovimenti.idPrimanota = "
                    "PrimanotaDocumenti.idPrimanota) ") + kEntryCondition,
        "PRIMANOTA_MOVIMENTI", "ID_MOVIMENTO", "GEN_PRIMANOTA_MOVIMENTI_ID");
    s.hook = SectionHook::PrimanotaMovimenti;
    s.importing = Procedure::Special;
    // The movements also fill TMP_PRIMANOTA_MOVIMENTI, keyed by ID_MOVIMENTO.
    s.secondTable = "TMP_PRIMANOTA_MOVIMENTI";
    s.secondKeyColumn = "ID_MOVIMENTO";
    s.lines = {withRole(keyLine("idMovimento", "ID_MOVIMENTO"), LineRole::MovementId),
               line("idPrimanota", "ID_PRIMANOTA", R::IntegerOrNull),
               line("DataScadenza", "DATA_SCADENZA", R::DateOrNull),
               line("Importo", "IMPORTO", R::NumberOrZero),
               line("DataMovimento", "DATA_MOVIMENTO", R::DateOrNull),
               special("LinkGiornaleTestata", "LINK_GIORNALE_TESTATA", LineRole::MovementLink),
               line("StampatoRIBA", "STAMPATO_RIBA", R::FlagS)};
    // NUMERO_RIGA is numbered as the rows are written and is not read from the file.
    s.constants = {runningNumber("NUMERO_RIGA")};
    out.push_back(s);
  }
  {
    SectionSpec s = section(
        "PrimanotaIva",
        std::string("SELECT PrimanotaIva.* FROM (PrimanotaIva INNER JOIN PrimanotaDocumenti ON "
                    "PrimanotaIva.idPrimanota = PrimanotaDocumenti.idPrimanota) ") +
            kEntryCondition,
        "PRIMANOTA_IVA", "ID_PRIMANOTA_IVA", "GEN_PRIMANOTA_IVA_ID");
    // The file field idRegistrazione fills ID_PRIMANOTA_IVA, and nOrdine fills NUMERO_RIGA; the
    // same filter as the movements applies.
    s.lines = {keyLine("idRegistrazione", "ID_PRIMANOTA_IVA"),
               line("idPrimanota", "ID_PRIMANOTA", R::IntegerOrNull),
               line("idTabIva", "ID_TAB_IVA", R::IntegerOrNull),
               line("Imponibile", "IMPONIBILE", R::NumberOrZero),
               line("ImportoIVA", "IVA", R::NumberOrZero),
               line("nOrdine", "NUMERO_RIGA", R::IntegerOrNull),
               line("NRegistroIVA", "N_REGISTRO_IVA", R::IntegerOrNull)};
    out.push_back(s);
  }
  {
    // The legacy Importo is dropped and ImportoEuro fills IMPORTO. idPrimanota, Tipo and the link
    // to the movements carry roles.
    SectionSpec s = section("GiornaleTestata", selectAll("GiornaleTestata"), "GIORNALE_TESTATA",
                            "ID_TESTATA", "GEN_GIORNALE_TESTATA_ID");
    s.hook = SectionHook::GiornaleTestata;
    s.importing = Procedure::Special;
    s.lines = {keyLine("idTestata", "ID_TESTATA"),
               line("DataArticolo", "DATA_ARTICOLO", R::DateOrNull),
               line("Descrizione", "DESCRIZIONE", R::Text),
               line("ContoDare", "CONTO_DARE", R::Text),
               line("ContoAvere", "CONTO_AVERE", R::Text),
               discard("Importo"),
               withRole(line("idPrimanota", "ID_PRIMANOTA", R::IntegerOrNull),
                        LineRole::JournalEntryId),
               withRole(line("Tipo", "TIPO", R::Text), LineRole::JournalKind),
               special("LinkPrimanotaMovimenti", "", LineRole::JournalLink),
               line("idModello", "ID_MODELLO", R::IntegerOrNull),
               line("DataCompetenza", "DATA_COMPETENZA", R::DateOrNull),
               line("ImportoEuro", "IMPORTO", R::NumberOrZero),
               line("NomeUtente", "NOME_UTENTE", R::Text)};
    out.push_back(s);
  }
  {
    SectionSpec s = section("GiornaleRighe", selectAll("GiornaleRighe"), "GIORNALE_RIGHE",
                            "ID_RIGA", "GEN_GIORNALE_RIGHE_ID");
    s.hook = SectionHook::GiornaleRighe;
    s.importing = Procedure::Special;
    // The legacy amounts are dropped; the Euro amounts fill IMPORTO_DARE and IMPORTO_AVERE, both
    // with role RoundedAmount.
    s.lines = {keyLine("idRiga", "ID_RIGA"),
               line("idTestata", "ID_TESTATA", R::IntegerOrNull),
               line("idConto", "ID_CONTO", R::Text),
               discard("ImportoDare"),
               discard("ImportoAvere"),
               line("NumeroRiga", "NUMERO_RIGA", R::IntegerOrNull),
               line("Descrizione", "DESCRIZIONE", R::Text),
               line("idCliFor", "ID_CLI_FOR", R::IntegerOrNull),
               withRole(line("ImportoDareEuro", "IMPORTO_DARE", R::NumberOrZero),
                        LineRole::RoundedAmount),
               withRole(line("ImportoAvereEuro", "IMPORTO_AVERE", R::NumberOrZero),
                        LineRole::RoundedAmount),
               line("CDC", "CDC", R::Text)};
    out.push_back(s);
  }
}

// ---- Numbering counters and company data --------------------------------------------

void addCountersAndCompany(std::vector<SectionSpec>& out) {
  {
    // No key line, so addCensus sets its key to Anno, TipoDocumento and Progressivo. The sequence
    // restarts with 0 before the rows are numbered.
    SectionSpec s = section("ProgrDocumenti", selectAll("ProgrDocumenti"), "PROGRESSIVI",
                            "ID_PROGRESSIVO", "GEN_PROGRESSIVI_ID",
                            SequenceRestart::BeforeWithZero);
    s.hook = SectionHook::ProgrDocumenti;
    s.importing = Procedure::Special;
    s.lines = {line("Anno", "ANNO", R::IntegerOrNull),
               special("TipoDocumento", "TIPO_DOCUMENTO", LineRole::CounterTypeCode),
               line("Progressivo", "PROGRESSIVO", R::IntegerOrNull)};
    out.push_back(s);
  }
  {
    // A single row: the open query is narrowed to ID 1 after section() built it, and
    // editsSingleRow is set.
    SectionSpec s = section("DatiAzienda", selectAll("DatiAzienda"), "DATI_AZIENDA", "ID");
    s.openQuery = "SELECT * FROM DATI_AZIENDA WHERE ID = 1";
    s.hook = SectionHook::DatiAzienda;
    s.importing = Procedure::Special;
    s.editsSingleRow = true;
    // Field, column and rule in file order; none is a key.
    struct F { const char* field; const char* column; ImportRule rule; };
    static const F kFields[] = {
        {"RagioneSociale1", "RAGIONE_SOCIALE1", R::Text},
        {"RagioneSociale2", "RAGIONE_SOCIALE2", R::Text},
        {"PartitaIVA", "PARTITA_IVA", R::Text},
        {"Indirizzo", "INDIRIZZO", R::Text},
        {"CAP", "CAP", R::Text},
        {"Citta", "CITTA", R::Text},
        {"Provincia", "PROVINCIA", R::Text},
        {"IVATrimestraleMensile", "IVA_TRIMESTRALE_MENSILE", R::Text},
        {"ModelloFatturazione", "MODELLO_FATTURAZIONE", R::IntegerOrNull},
        {"UltLiqIVADefNumero", "ULT_LIQ_IVA_DEF_NUMERO", R::IntegerOrZero},
        {"ModelloNotaAccredito", "MODELLO_NOTA_ACCREDITO", R::IntegerOrNull},
        {"UltLiqIVADefAnno", "ULT_LIQ_IVA_DEF_ANNO", R::IntegerOrZero},
        {"CreditoPrecedente", "CREDITO_PRECEDENTE", R::NumberOrZero},
        {"IVAProRata", "IVA_PRO_RATA", R::NumberOrZero},
        {"DebitoPrecedente", "DEBITO_PRECEDENTE", R::NumberOrZero},
        {"CDC", "CDC", R::FlagS},
        {"BollatiNonPreintestati", "BOLLATI_NON_PREINTESTATI", R::FlagS},
        {"IntestazioneGiornale", "INTESTAZIONE_GIORNALE", R::Text},
        {"IntestazioneIvaAcquisti", "INTESTAZIONE_IVA_ACQUISTI", R::Text},
        {"IntestazioneIvaVendite", "INTESTAZIONE_IVA_VENDITE", R::Text},
        {"IntestazioneCorrispettivi", "INTESTAZIONE_CORRISPETTIVI", R::Text},
        {"NRegistriIVA", "N_REGISTRI_IVA", R::IntegerOrZero},
        {"NRegistroIVAProRata", "N_REGISTRO_IVA_PRORATA", R::IntegerOrZero},
        {"idContoRDA", "ID_CONTO_RDA", R::TextOrNull},
        {"ReverseCharge", "REVERSE_CHARGE", R::FlagS},
        {"RCRegIVA", "RC_REG_IVA", R::IntegerOrZero},
        {"RCDescrVendita", "RC_DESCR_VENDITA", R::Text},
        {"RCDescrVenditaIncasso", "RC_DESCR_VENDITA_INCASSO", R::Text},
        {"RCDescrSenzaIVA", "RC_DESCR_SENZA_IVA", R::Text},
        {"RCidConto", "RC_ID_CONTO", R::TextOrNull},
        {"RCidContoCliente", "RC_ID_CONTO_CLIENTE", R::TextOrNull},
        {"RCidCliFor", "RC_ID_CLI_FOR", R::IntegerOrNull},
        {"RCidContoIVAVendite", "RC_ID_CONTO_IVA_VENDITE", R::TextOrNull},
        {"ECF_PersonaFisica", "ECF_PERSONA_FISICA", R::FlagS},
        {"ECF_CodiceFiscale", "ECF_CODICE_FISCALE", R::Text},
        {"ECF_Cognome", "ECF_COGNOME", R::Text},
        {"ECF_Nome", "ECF_NOME", R::Text},
        {"ECF_Sesso", "ECF_SESSO", R::Text},
        {"ECF_DataNascita", "ECF_DATA_NASCITA", R::DateOrNull},
        {"ECF_ComuneNascita", "ECF_COMUNE_NASCITA", R::Text},
        {"ECF_ProvNascita", "ECF_PROV_NASCITA", R::Text},
        {"ECF_Denominazione", "ECF_DENOMINAZIONE", R::Text},
        {"ECF_ComuneSedeLegale", "ECF_COMUNE_SEDE_LEGALE", R::Text},
        {"ECF_ProvSedeLegale", "ECF_PROV_SEDE_LEGALE", R::Text},
        {"ECF_CodFiscSoggObbligato", "ECF_COD_FISC_SOGG_OBBLIGATO", R::Text},
        {"ECF_CodFiscIntermediario", "ECF_COD_FISC_INTERMEDIARIO", R::Text},
        {"ECF_NCAFIntermediario", "ECF_N_CAF_INTERMEDIARIO", R::Text},
        {"ECF_ImpegnoATrasmettere", "ECF_IMPEGNO_A_TRASMETTERE", R::Text},
        {"ECF_DataImpegno", "ECF_DATA_IMPEGNO", R::DateOrNull},
        {"ECF_CodiceAttivita", "ECF_CODICE_ATTIVITA", R::Text},
        {"ECF_Telefono", "ECF_TELEFONO", R::Text},
        {"ECF_Fax", "ECF_FAX", R::Text},
        {"ECF_EMail", "ECF_EMAIL", R::Text},
        {"ECF_Forma", "ECF_FORMA", R::Text},
        {"CodIVASpBancEsenti", "COD_IVA_SP_BANC_ESENTI", R::IntegerOrNull},
        {"ContoSpeseBancarie", "CONTO_SPESE_BANCARIE", R::TextOrNull},
        {"ContoSpeseTrasporto", "CONTO_SPESE_TRASPORTO", R::TextOrNull},
    };
    // Each entry becomes one plain line in table order.
    for (const F& f : kFields) s.lines.push_back(line(f.field, f.column, f.rule));
    // Columns the archive lacks, each with its own version threshold (8, 111 or 136).
    s.constants = {boolConstant("FE_PERSONA_FISICA", true, 8),
                   boolConstant("FE_REA_GESTIRE", false, 8),
                   doubleConstant("FE_REA_CAPITALE_SOCIALE", 0.0, 8),
                   boolConstant("FE_RA_GESTIRE", false, 8),
                   intConstant("CLI_CODICE_CARICA_DICHIARANTE", 0, 111),
                   intConstant("CLI_IMPEGNO_PRESENTAZIONE", 1, 111),
                   intConstant("CDF_CODICE_CARICA_DICHIARANTE", 0, 136)};
    out.push_back(s);
  }
}

// ---- Record census ---------------------------------------------------------------

LeftOutRule leftOut(std::string condition, std::string reason, LeftOutStage stage = LeftOutStage::Query,
                    bool byDesign = false) {
  // The stage defaults to Query and byDesign to false, so a rule counts as an unintended loss
  // unless the caller says otherwise.
  LeftOutRule rule;
  rule.stage = stage;
  rule.condition = std::move(condition);
  rule.reason = std::move(reason);
  rule.byDesign = byDesign;
  return rule;
}

// emptyTable("CliFor") gives the condition NOT EXISTS (SELECT * FROM CliFor) with the reason "la
// tabella CliFor è vuota".
LeftOutRule emptyTable(const std::string& table) {
  return leftOut("NOT EXISTS (SELECT * FROM " + table + ")", "la tabella " + table + " è vuota");
}

// table.column (not Null) names no row of target. NOT IN over the whole target rather
// than a NOT EXISTS per row: the engine then reads the target once, indexed or not.
std::string missingIn(const std::string& target, const std::string& targetColumn, const std::string& table,
                      const std::string& column) {
  // missingIn("Magazzino", "Codice", "GiornaleMagazzino", "Codice") gives GiornaleMagazzino.Codice
  // NOT IN (SELECT Magazzino.Codice FROM Magazzino WHERE Magazzino.Codice IS NOT NULL). The IS NOT
  // NULL is needed because SQL's NOT IN is never true against a list holding a Null.
  return table + "." + column + " NOT IN (SELECT " + target + "." + targetColumn + " FROM " + target + " WHERE " +
         target + "." + targetColumn + " IS NOT NULL)";
}

// A reference the query follows with an INNER JOIN: the referenced table empty, the
// reference Null, the referenced row gone.
void joined(std::vector<LeftOutRule>& rules, const std::string& table, const std::string& column,
            const std::string& target, const std::string& targetColumn, const std::string& nullReason,
            const std::string& goneReason) {
  // Three rules in this order: target table empty, reference Null, referenced row gone.
  rules.push_back(emptyTable(target));
  rules.push_back(leftOut(table + "." + column + " IS NULL", nullReason));
  rules.push_back(leftOut(missingIn(target, targetColumn, table, column), goneReason));
}

// An entry the prima nota query leaves out with its movements and VAT lines: no
// customer or supplier and a VAT kind other than "C".
std::string entryLeftOut(const std::string& table) {
  // The complement of kEntryCondition for entries without a customer. TipoIva IS NULL has to be
  // listed, because TipoIva = 'C' is unknown on Null, so such an entry is left out too.
  return table +
         ".idPrimanota IN (SELECT PrimanotaDocumenti.idPrimanota FROM PrimanotaDocumenti WHERE "
         "PrimanotaDocumenti.idCliFor IS NULL AND (PrimanotaDocumenti.TipoIva IS NULL OR "
         "PrimanotaDocumenti.TipoIva <> 'C'))";
}

// A text equal, letter case included, to a code (the writers and importers compare
// codes exactly, the archive's SQL without case).
std::string exactly(const std::string& field, const std::string& code) {
  // exactly("ProgrDocumenti.TipoDocumento", "B_") gives StrComp(ProgrDocumenti.TipoDocumento,
  // 'B_', 0) = 0; compare mode 0 makes the comparison case-sensitive.
  return "StrComp(" + field + ", '" + code + "', 0) = 0";
}

// First every section gets its own name as source table and its key lines as key fields. The
// blocks below then replace these defaults where the section reads another table or has no key
// line, and add the left-out rules.
void addCensus(std::vector<SectionSpec>& all) {
  for (SectionSpec& s : all) {
    s.census.sourceTable = s.name;
    for (const ValueLine& l : s.lines) {
      if (l.key) s.census.keyFields.push_back(l.archiveField);
    }
  }
  // Looks up a section by exact name; a missing name is a logic_error while the catalogue is being
  // built.
  const auto census = [&all](const std::string& name) -> SectionCensus& {
    for (SectionSpec& s : all) {
      if (s.name == name) return s.census;
    }
    throw std::logic_error("no catalogue section " + name);
  };

  {
    // ValuesLost: the accounts are still exported and only their descriptions are lost when
    // EserciziContabili is empty.
    SectionCensus& c = census("PianoConti");
    c.rules = {leftOut("NOT EXISTS (SELECT * FROM EserciziContabili)",
                       "la descrizione non è importata: la tabella EserciziContabili è vuota",
                       LeftOutStage::ValuesLost)};
  }
  {
    SectionCensus& c = census("Agenti");
    joined(c.rules, "Agenti", "idCliFor", "CliFor", "idCliFor", "l'agente non ha codice cliente/fornitore",
           "il cliente/fornitore {idCliFor} non esiste più");
  }
  {
    // Counted over CliFor by idCliFor. The first rule is by design: a customer with no agent, or
    // with idAgente 0 that names no exported agent. The second rule records an agent that is not
    // exported.
    SectionCensus& c = census("LinkAgentiCliFor");
    c.sourceTable = "CliFor";
    c.keyFields = {"idCliFor"};
    const std::string notExported =
        "CliFor.idAgente NOT IN (SELECT Agenti.idCliFor FROM Agenti INNER JOIN CliFor AS CliFor_1 ON "
        "Agenti.idCliFor = CliFor_1.idCliFor)";
    c.rules = {leftOut("CliFor.idAgente IS NULL OR (CliFor.idAgente = 0 AND " + notExported + ")",
                       "cliente senza agente", LeftOutStage::Query, true),
               leftOut(notExported, "l'agente {idAgente} non è esportato")};
  }
  {
    // Counted over the articles, since the section reads Magazzino; articles without a barcode are
    // left out by design.
    SectionCensus& c = census("BarcodeMagazzino");
    c.sourceTable = "Magazzino";
    c.keyFields = {"codice"};
    c.rules = {leftOut("Magazzino.Barcode IS NULL OR LEN(Magazzino.Barcode) = 0", "articolo senza codice a barre",
                       LeftOutStage::Query, true)};
  }
  {
    SectionCensus& c = census("GiornaleMagazzino");
    joined(c.rules, "GiornaleMagazzino", "Codice", "Magazzino", "Codice", "il movimento non ha codice articolo",
           "l'articolo {Codice} non esiste più");
  }
  {
    SectionCensus& c = census("LinkMagazzinoFornitori");
    joined(c.rules, "LinkMagazzinoFornitori", "CodiceArticolo", "Magazzino", "Codice",
           "il collegamento non ha codice articolo", "l'articolo {CodiceArticolo} non esiste più");
    joined(c.rules, "LinkMagazzinoFornitori", "idCliFor", "CliFor", "idCliFor", "il collegamento non ha fornitore",
           "il fornitore {idCliFor} non esiste più");
  }
  {
    SectionCensus& c = census("StampaPersonalizzata");
    c.keyFields = {"TipoDocumento", "TestataRighe", "NumeroOrdine"};
    // The four rows the writer skips (layout_exclusions.h), a Null in any field never.
    std::string rows;
    // Each triple adds one case-sensitive term such as (TipoDocumento is 'B_' AND TestataRighe is
    // 'R' AND NumeroOrdine = 300); the terms are joined with OR.
    for (const auto& [type, part, order] : {std::make_tuple("B_", "R", "300"), std::make_tuple("B_", "T", "2100"),
                                            std::make_tuple("FA", "R", "150"), std::make_tuple("FA", "T", "5400")}) {
      rows += std::string(rows.empty() ? "" : " OR ") + "(" + exactly("StampaPersonalizzata.TipoDocumento", type) +
              " AND " + exactly("StampaPersonalizzata.TestataRighe", part) +
              " AND StampaPersonalizzata.NumeroOrdine = " + order + ")";
    }
    // The OR list is wrapped in parentheses so that the Null guards apply to all four cases; stage
    // Writer, by design.
    c.rules = {
        leftOut("StampaPersonalizzata.TipoDocumento IS NOT NULL AND StampaPersonalizzata.TestataRighe IS NOT "
                "NULL AND StampaPersonalizzata.NumeroOrdine IS NOT NULL AND (" +
                    rows + ")",
                "riga che Kaltro imposta da sé", LeftOutStage::Writer, true)};
  }
  // No key line in this section, so the key is set here.
  census("StampaPersonalizzata2").keyFields = {"TipoDocumento"};
  // Each document kind gets the joined rules on its header and three rules on its rows; only OF
  // talks of a supplier instead of a customer.
  for (const DocumentKind& kind : kDocumentKinds) {
    const std::string t = kind.header;
    const std::string r = kind.rows;
    const bool supplier = std::string(kind.code) == "OF";
    {
      SectionCensus& c = census(t);
      joined(c.rules, t, "idCliFor", "CliFor", "idCliFor",
             supplier ? "il documento non ha fornitore" : "il documento non ha cliente",
             supplier ? "il fornitore {idCliFor} non esiste più" : "il cliente {idCliFor} non esiste più");
    }
    {
      SectionCensus& c = census(r);
      c.keyFields = {"idRigaDocumento"};
      // The third rule catches rows whose header still exists but is left out by the header
      // query's join on CliFor.
      c.rules = {leftOut(r + ".idDocumento IS NULL", "la riga non ha documento"),
                 leftOut(missingIn(t, "idDocumento", r, "idDocumento"), "il documento {idDocumento} non esiste più"),
                 leftOut(r + ".idDocumento NOT IN (SELECT " + t + ".idDocumento FROM " + t + " INNER JOIN CliFor ON " +
                             t + ".idCliFor = CliFor.idCliFor WHERE " + t + ".idDocumento IS NOT NULL)",
                         std::string("il documento {idDocumento} è lasciato fuori (il suo ") +
                             (supplier ? "fornitore" : "cliente") + " non esiste più)")};
    }
  }
  // Movements and VAT lines get the same three rules: no entry, entry gone, entry left out by
  // kEntryCondition.
  for (const char* table : {"PrimanotaMovimenti", "PrimanotaIva"}) {
    SectionCensus& c = census(table);
    const std::string t = table;
    c.rules = {leftOut(t + ".idPrimanota IS NULL",
                       t == "PrimanotaIva" ? "la riga IVA non ha registrazione" : "il movimento non ha registrazione"),
               leftOut(missingIn("PrimanotaDocumenti", "idPrimanota", t, "idPrimanota"),
                       "la registrazione {idPrimanota} non esiste più"),
               leftOut(entryLeftOut(t),
                       "la registrazione {idPrimanota} non ha cliente/fornitore e il suo tipo IVA non è \"C\"")};
  }
  {
    SectionCensus& c = census("ProgrDocumenti");
    c.keyFields = {"Anno", "TipoDocumento", "Progressivo"};
    // Counters of types B_ and F_ (exact case) are not imported but recomputed from the documents;
    // by design, at stage Import.
    c.rules = {leftOut("ProgrDocumenti.TipoDocumento IS NOT NULL AND (" +
                           exactly("ProgrDocumenti.TipoDocumento", "B_") + " OR " +
                           exactly("ProgrDocumenti.TipoDocumento", "F_") + ")",
                       "progressivo ricalcolato dai documenti", LeftOutStage::Import, true)};
  }
}

// Sections are added in file order and grouped as they come. With 8, 6 and 3 sections from the
// first three builders, sections 1–17 are MasterData, 18–24 Warehouse, 25–38 Documents and 39–45
// Accounting.
std::vector<SectionSpec> buildCatalogue() {
  std::vector<SectionSpec> all;
  // Each transaction of a run commits the sections added since the one before.
  std::size_t grouped = 0;
  // grouped advances to the end each time, so each section receives exactly one group, the one
  // closed right after it was added.
  auto closeGroup = [&all, &grouped](RunGroup group) {
    for (; grouped < all.size(); ++grouped) all[grouped].group = group;
  };
  addReferenceTables(all);
  addAccountingStructure(all);
  addCustomers(all);
  closeGroup(RunGroup::MasterData);
  addWarehouse(all);
  addPrintLayouts(all);
  closeGroup(RunGroup::Warehouse);
  addDocuments(all);
  closeGroup(RunGroup::Documents);
  addPrimaNota(all);
  addCountersAndCompany(all);
  closeGroup(RunGroup::Accounting);
  // Runs after every section is pushed, because its lookups by name reach sections in all the
  // groups.
  addCensus(all);
  // Numbers start at 1 in vector order, which is file order.
  for (std::size_t i = 0; i < all.size(); ++i) all[i].number = static_cast<int>(i) + 1;
  return all;
}

}  // namespace

// Index of the first line with the role, or -1 when none has it. Roles can repeat: in
// GiornaleRighe RoundedAmount returns 8 (ImportoDareEuro), never ImportoAvereEuro.
int SectionSpec::lineWithRole(LineRole role) const {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].role == role) return static_cast<int>(i);
  }
  return -1;
}

// Besides the three integer rules, Special lines read as integers only for the roles
// EntryDocumentId, MovementLink and JournalLink.
bool readsAsInteger(const ValueLine& line) {
  switch (line.rule) {
    case ImportRule::Integer:
    case ImportRule::IntegerOrNull:
    case ImportRule::IntegerOrZero: return true;
    case ImportRule::Special:
      return line.role == LineRole::EntryDocumentId || line.role == LineRole::MovementLink ||
             line.role == LineRole::JournalLink;
    default: return false;
  }
}

// The numeric SConto of document rows is the only Special line that reads as a number.
bool readsAsNumber(const ValueLine& line) {
  return line.rule == ImportRule::NumberOrZero || line.rule == ImportRule::NumberOrNull ||
         (line.rule == ImportRule::Special && line.role == LineRole::NumericDiscount);
}

// A function-local static, initialised once even with concurrent first calls. If buildCatalogue
// throws, the exception reaches the caller and the next call tries the build again.
const std::vector<SectionSpec>& sections() {
  static const std::vector<SectionSpec> all = buildCatalogue();
  return all;
}

// A linear search with an exact, case-sensitive name; nullptr for an unknown name.
const SectionSpec* findSection(std::string_view name) {
  for (const SectionSpec& s : sections()) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

// Names of the sections with countedInTotal, in file order. ModelliTestata, ModelliRighe,
// LinkAgentiCliFor and BarcodeMagazzino set it to false here.
const std::vector<std::string>& totalCountTables() {
  static const std::vector<std::string> tables = [] {
    std::vector<std::string> names;
    for (const SectionSpec& s : sections())
      if (s.countedInTotal) names.push_back(s.name);
    return names;
  }();
  return tables;
}

// One list of names per group, indexed by the group's integer value; every RunGroup value must be
// below kRunGroups.
const std::vector<std::string>& sectionsOf(RunGroup group) {
  static const std::vector<std::vector<std::string>> groups = [] {
    std::vector<std::vector<std::string>> names(kRunGroups);
    for (const SectionSpec& s : sections()) names[static_cast<int>(s.group)].push_back(s.name);
    return names;
  }();
  return groups[static_cast<int>(group)];
}

}  // namespace catalogue
}  // namespace exportfile
