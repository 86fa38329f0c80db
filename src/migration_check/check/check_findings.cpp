/*
 * Turns the findings for one archive into the text and table rows the check shows. Each kind's
 * heading, consequence, remedy and effect come from the kKinds table. CompanyFindings keeps stops
 * and changes apart: stops go record by record into listed_, while changes are counted in counted_
 * with up to kFirstKeys keys each. Both maps are keyed by FindingKind, so text() and rows() walk
 * kinds in enum order inside each effect group. append() merges a later partial result as if its
 * calls had come after the earlier ones.
 */
#include "migration_check/check/check_findings.h"

#include <iterator>

namespace migration_check {

namespace {

// One row of kKinds, holding the Italian texts for a kind and the effect that decides which group
// of the report it goes under.
struct KindText {
  FindingKind kind;
  FindingEffect effect;
  const char* title;        // the heading of the group
  const char* consequence;  // what the run will do
  const char* remedy;       // how to mend it in the legacy program ("" when there is nothing to mend)
};

// The table also serves as the kind-to-effect map: effectOf, has(effect), text() and rows() all
// read the effect from here, so a new FindingKind needs its own row with the right effect.
constexpr KindText kKinds[] = {
    {FindingKind::InstallationRefused, FindingEffect::ExtractionRefused, "Installazione di Dunvex non utilizzabile",
     "l'estrazione non può partire",
     "indicare la cartella di installazione di Dunvex contabilità e rinominare le cartelle o gli archivi indicati"},
    {FindingKind::ArchiveUnreadable, FindingEffect::ExtractionRefused, "Archivio non leggibile",
     "l'estrazione non può partire",
     "chiudere Dunvex contabilità su ogni computer, verificare che l'archivio "
     "esista e non sia protetto da password, ripararlo con il programma Dunvex se è danneggiato"},
    {FindingKind::PrecheckFailed, FindingEffect::ExtractionRefused,
     "Controllo preliminare dell'estrazione non superato", "l'estrazione si ferma prima di scrivere",
     "seguire le indicazioni del controllo"},
    {FindingKind::PaymentConditionCount, FindingEffect::ExtractionRefused, "Troppe condizioni di pagamento",
     "l'estrazione si ferma (al massimo 1000 condizioni di pagamento)",
     "eliminare in Dunvex le condizioni di pagamento non più usate"},
    {FindingKind::PaymentConditionId, FindingEffect::ExtractionRefused, "Condizioni di pagamento con codice non valido",
     "l'estrazione si ferma (il codice deve essere un numero intero tra -32768 e 32767)",
     "ricreare in Dunvex la condizione di pagamento e assegnarla ai documenti che la usano"},
    {FindingKind::MemoHoldsEndMarker, FindingEffect::ExtractionRefused,
     "Note che contengono la riga di fine nota del file di esportazione",
     "l'estrazione rifiuta l'archivio prima di scrivere il file (il file non può contenere una nota così)",
     "in Dunvex togliere quella riga dalla nota indicata"},
    {FindingKind::ExportStopped, FindingEffect::ExtractionRefused, "Errore durante l'estrazione",
     "l'estrazione si ferma con questo errore", "correggere in Dunvex il dato indicato"},
    {FindingKind::LegacyArchiveOutdated, FindingEffect::ExtractionRefused,
     "Archivio di Dunvex di una versione precedente",
     "l'estrazione si ferma: l'archivio non ha la tabella o il campo indicato",
     "aggiornare Dunvex contabilità all'ultima versione ed eseguire la manutenzione degli archivi "
     "(di ogni azienda), poi ripetere il controllo; non si tratta di un dato da correggere"},
    {FindingKind::TargetMissing, FindingEffect::ImportStops, "Archivi di Kaltro non trovati",
     "la migrazione si ferma prima di iniziare", "indicare la cartella che contiene Kaltro.fdb o Aziende.fdb"},
    {FindingKind::CompanyCodeRefused, FindingEffect::ImportStops, "Codici azienda non utilizzabili in Kaltro",
     "l'importazione si ferma prima di creare le aziende", "rinominare le cartelle AZ_ delle aziende indicate"},
    {FindingKind::KaltroCompanyAtRisk, FindingEffect::ImportStops,
     "Aziende o file di Kaltro che la migrazione eliminerebbe o sostituirebbe",
     "l'importazione si ferma prima di toccare le aziende",
     "togliere da Kaltro le aziende che non servono più (README, \"Aziende registrate solo in Kaltro\") o spostare "
     "altrove i file indicati"},
    {FindingKind::UnknownDocumentType, FindingEffect::ImportStops,
     "Codici di tipo documento fuori dalla tabella di conversione",
     "l'importazione si ferma (Errore interno ConvertiTipoDocumento) e annulla la sezione in corso",
     "in Dunvex correggere il tipo documento (maiuscole e minuscole contano) o eliminare la riga"},
    {FindingKind::DecimalVatProgressive, FindingEffect::ImportStops, "Progressivi IVA con decimali",
     "l'importazione si ferma: Kaltro numera i registri IVA solo con numeri interi",
     "in Dunvex correggere il progressivo IVA della registrazione di prima nota"},
    {FindingKind::NumberNotStorable, FindingEffect::ImportStops,
     "Numeri che Kaltro non può memorizzare senza cambiarli",
     "l'importazione si ferma: la colonna di Kaltro accetta solo numeri interi tra -2147483648 e 2147483647 "
     "(o numeri in virgola mobile nel loro intervallo)",
     "in Dunvex correggere il numero indicato"},
    {FindingKind::CompanyDataRows, FindingEffect::ImportStops, "Dati dell'azienda: numero di righe errato",
     "l'importazione si ferma (Ho trovato un numero errato di righe DatiAzienda)",
     "in Dunvex lasciare una sola riga nei dati dell'azienda"},
    {FindingKind::JournalMovementMissing, FindingEffect::ImportStops,
     "Righe del giornale di tipo \"M\" senza il loro movimento di prima nota",
     "l'importazione si ferma (l'istruzione SQL non restituisce nessuna riga)",
     "in Dunvex ricreare la registrazione di prima nota o eliminare la riga del giornale"},
    {FindingKind::DocumentWithoutYear, FindingEffect::ImportStops, "Bolle o fatture senza anno",
     "l'importazione si ferma quando ricalcola i progressivi dei documenti", "in Dunvex indicare l'anno del documento"},
    {FindingKind::DocumentGroupWithoutNumber, FindingEffect::ImportStops,
     "Anni (e serie) di bolle o fatture senza nessun numero",
     "l'importazione si ferma quando ricalcola i progressivi dei documenti",
     "in Dunvex indicare il numero dei documenti"},
    {FindingKind::ExportFileUnreadable, FindingEffect::ImportStops,
     "File di esportazione non leggibile dall'importazione", "l'importazione si ferma su questo errore di struttura",
     "correggere in Dunvex il dato indicato dal messaggio"},
    {FindingKind::TrialImportRefused, FindingEffect::ImportStops,
     "Prova di importazione in una copia privata di Kaltro: rifiutata",
     "l'importazione si ferma qui (la prova non può proseguire oltre questo errore)",
     "correggere in Dunvex il dato indicato dal messaggio"},
    {FindingKind::KaltroKeyDuplicate, FindingEffect::ImportStops, "Codici che Kaltro considera ripetuti",
     "l'importazione si ferma: Kaltro rifiuta una seconda riga con la stessa chiave (non contano gli spazi finali "
     "e, dove la colonna non le distingue, maiuscole e minuscole)",
     "in Dunvex dare al record un codice diverso (senza spazi finali) o eliminare il doppione"},
    {FindingKind::KaltroCaseTwins, FindingEffect::ImportStops,
     "Codici articolo che Dunvex considera uguali (differiscono solo per maiuscole e minuscole)",
     "l'estrazione esporta i movimenti e i fornitori di ciascuno di questi articoli una volta per ogni codice "
     "uguale e Kaltro rifiuta le copie",
     "in Dunvex rinominare uno dei due articoli con un codice davvero diverso"},
    {FindingKind::KaltroParentMissing, FindingEffect::ImportStops, "Righe senza la loro riga principale",
     "l'importazione si ferma: Kaltro rifiuta una riga che rimanda a una riga principale inesistente",
     "in Dunvex ricreare la riga principale indicata o eliminare la riga"},
    {FindingKind::KaltroNotNull, FindingEffect::ImportStops, "Valori obbligatori mancanti",
     "l'importazione si ferma: Kaltro vuole un valore in questo campo", "in Dunvex compilare il campo indicato"},
    {FindingKind::KaltroTooLong, FindingEffect::ImportStops, "Testi più lunghi di quanto Kaltro accetta",
     "l'importazione si ferma: Kaltro non tronca i testi", "in Dunvex accorciare il testo indicato"},
    {FindingKind::KaltroOutOfRange, FindingEffect::ImportStops, "Numeri che Kaltro non può contenere",
     "l'importazione si ferma: il numero è fuori dall'intervallo del campo", "in Dunvex correggere il numero indicato"},
    {FindingKind::KaltroCheckFailed, FindingEffect::ImportStops, "Valori che Kaltro non ammette",
     "l'importazione si ferma: il campo ammette solo i valori indicati", "in Dunvex correggere il valore indicato"},
    {FindingKind::KaltroConsequence, FindingEffect::ImportStops,
     "Righe rifiutate di conseguenza (per un record elencato sopra)",
     "Kaltro le rifiuterebbe perché la loro riga principale è rifiutata o ripetuta",
     "correggere il record indicato per ciascuna: queste righe si sistemano con esso"},
    {FindingKind::TrialRowRefused, FindingEffect::ImportStops,
     "Prova di importazione in una copia privata di Kaltro: righe rifiutate",
     "l'importazione si fermerebbe alla prima (la prova prosegue per elencarle tutte)",
     "correggere in Dunvex i record indicati"},
    {FindingKind::MemoCut, FindingEffect::Change, "Note troncate a 998 caratteri", "", ""},
    {FindingKind::CharactersReplaced, FindingEffect::Change,
     "Caratteri non rappresentabili in Windows-1252 scritti come \"?\"", "", ""},
    {FindingKind::PaymentConditionDropped, FindingEffect::Change,
     "Riferimenti a condizioni di pagamento non esportate (diventano vuoti)", "", ""},
    {FindingKind::AgentWithoutCustomer, FindingEffect::Change,
     "Agenti senza la loro anagrafica cliente/fornitore (non esportati)", "", ""},
    {FindingKind::AgentLinkDropped, FindingEffect::Change,
     "Clienti con un agente non esportato (non collegati all'agente)", "", ""},
    {FindingKind::LayoutRowLeftOut, FindingEffect::Change,
     "Righe di stampa personalizzata lasciate fuori (Kaltro le imposta da sé)", "", ""},
    {FindingKind::CounterRebuilt, FindingEffect::Change,
     "Progressivi \"B_\"/\"F_\" non importati (ricalcolati dai documenti)", "", ""},
    {FindingKind::DepartmentFromLocation, FindingEffect::Change, "Reparti presi dalla collocazione degli articoli", "",
     ""},
    {FindingKind::ControlCharactersRemoved, FindingEffect::Change,
     "Caratteri di controllo e a capo tolti dai campi di testo", "", ""},
    {FindingKind::FlagReadAsNo, FindingEffect::Change, "Valori sì/no diversi da \"S\" letti come No", "", ""},
    {FindingKind::NullKeyStored, FindingEffect::Change, "Chiavi vuote (Null) salvate come testo vuoto o 0", "", ""},
    {FindingKind::TimeOfDayDropped, FindingEffect::Change, "Date con l'ora: Kaltro riceve solo il giorno", "", ""},
    {FindingKind::TrailingBlanksRemoved, FindingEffect::Change,
     "Codici con spazi finali tolti (di soli spazi: lasciati vuoti)", "", ""},
    {FindingKind::AmountRounded, FindingEffect::Change, "Importi del giornale arrotondati a 2 decimali", "", ""},
    {FindingKind::DiscountPartlyRead, FindingEffect::Change,
     "Sconti di riga letti solo in parte (Kaltro tiene due sconti numerici)", "", ""},
    {FindingKind::EmptyDocumentNumber, FindingEffect::Change,
     "Registrazioni di prima nota senza numero documento (salvate con \".\")", "", ""},
    {FindingKind::DocumentDateFilled, FindingEffect::Change,
     "Registrazioni di prima nota senza data documento (salvate con la data di registrazione)", "", ""},
};

// Linear search over kKinds; the table is small, and every lookup in the report goes through here.
const KindText& textOf(FindingKind kind) {
  for (const KindText& text : kKinds) {
    if (text.kind == kind) return text;
  }
  // A kind missing from kKinds gets the first row's texts and its ExtractionRefused effect.
  return kKinds[0];
}

// The finding without its section and key: field, value and what Kaltro requires.
std::string describeValue(const Finding& finding) {
  // Same as describe() without section and key, because rows() puts those in their own columns.
  // Example: field "Nome", value "abc", requirement "al massimo 2 caratteri" gives: campo Nome,
  // valore "abc": al massimo 2 caratteri.
  std::string line;
  if (!finding.field.empty()) line += "campo " + finding.field;
  if (!finding.value.empty()) line += (line.empty() ? "" : ", ") + std::string("valore \"") + finding.value + "\"";
  if (!finding.requirement.empty()) line += (line.empty() ? "" : ": ") + finding.requirement;
  return line;
}

// Joins the non-empty parts with ", ", except the requirement, which follows after ": ". Example:
// section "CliFor", key "12" and value "x" give: sezione CliFor, chiave 12, valore "x".
std::string describe(const Finding& finding) {
  std::string line;
  if (!finding.section.empty()) line += "sezione " + finding.section;
  if (!finding.key.empty()) line += (line.empty() ? "" : ", ") + std::string("chiave ") + finding.key;
  if (!finding.field.empty()) line += (line.empty() ? "" : ", ") + std::string("campo ") + finding.field;
  if (!finding.value.empty()) line += (line.empty() ? "" : ", ") + std::string("valore \"") + finding.value + "\"";
  if (!finding.requirement.empty()) line += (line.empty() ? "" : ": ") + finding.requirement;
  return line;
}

// A multi-line text (a report, an engine message) indented under its group.
std::string indented(const std::string& text, const std::string& indent) {
  // Starting with the indent makes the first line indented even when the text holds no newline.
  std::string out = indent;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Dropping '\r' turns CRLF text into plain '\n' lines, so the indent is never put after a
    // stray carriage return.
    if (text[i] == '\r') continue;
    out += text[i];
    // The indent is added only when more text follows. With indent "  ", "a\nb" becomes "  a\n
    // b\n" and "a\n" becomes "  a\n", with no dangling indent.
    if (text[i] == '\n' && i + 1 < text.size()) out += indent;
  }
  // Every entry ends with exactly one newline. An empty text still yields one line holding only
  // the indent.
  if (out.empty() || out.back() != '\n') out += "\n";
  return out;
}

}  // namespace

// Reads the effect from kKinds, so the enum's comments do not decide it; the table does.
FindingEffect effectOf(FindingKind kind) { return textOf(kind).effect; }

// Stops are never worth telling here (their effect is not Change). Of the changes, only these
// three made by design are left out.
bool worthTelling(FindingKind kind) {
  switch (kind) {
    case FindingKind::LayoutRowLeftOut:
    case FindingKind::CounterRebuilt:
    case FindingKind::DepartmentFromLocation: return false;
    default: return effectOf(kind) == FindingEffect::Change;
  }
}

// Records of a kind keep the order they were added in; nothing is deduplicated.
void CompanyFindings::add(FindingKind kind, Finding finding) { listed_[kind].push_back(std::move(finding)); }

// total grows by amount (for example characters cut), while records grows by one per call. A key
// seen twice is kept twice if the first slots are still free.
void CompanyFindings::count(FindingKind kind, const std::string& section, const std::string& key, long amount) {
  Counted& counted = counted_[kind];
  counted.total += amount;
  ++counted.records;
  // Only the first kFirstKeys calls keep their key; later ones still count in total and records.
  if (counted.firstKeys.size() < kFirstKeys) counted.firstKeys.emplace_back(section, key);
}

// Merging keeps the later object's records after this one's, kind by kind. For counted kinds the
// totals add up and the key list stays capped.
void CompanyFindings::append(const CompanyFindings& later) {
  for (const auto& [kind, findings] : later.listed_) {
    std::vector<Finding>& into = listed_[kind];
    into.insert(into.end(), findings.begin(), findings.end());
  }
  for (const auto& [kind, counted] : later.counted_) {
    Counted& into = counted_[kind];
    into.total += counted.total;
    into.records += counted.records;
    // Keys already here win: with 3 kept here and 4 in later, only the first 2 of later are kept
    // (5 in all).
    for (const auto& key : counted.firstKeys) {
      if (into.firstKeys.size() < kFirstKeys) into.firstKeys.push_back(key);
    }
  }
  // Notes are appended after the existing ones, so text() prints them in the order they happened.
  notes_.insert(notes_.end(), later.notes_.begin(), later.notes_.end());
}

// True when some listed kind with this effect has at least one record. An entry that exists but is
// empty does not count.
bool CompanyFindings::has(FindingEffect effect) const {
  for (const auto& [kind, findings] : listed_) {
    if (effectOf(kind) == effect && !findings.empty()) return true;
  }
  // counted_ is filled only by count(), which is used for changes, so any counted entry makes
  // Change true whatever its kind.
  if (effect != FindingEffect::Change) return false;
  return !counted_.empty();
}

// A kind counts as present when it has a listed record or any counted entry at all.
bool CompanyFindings::has(FindingKind kind) const {
  const auto listed = listed_.find(kind);
  return (listed != listed_.end() && !listed->second.empty()) || counted_.count(kind) != 0;
}

// Order of the block: notes, then extraction stops, then import stops, each kind with its count,
// consequence and remedy, and last the counted changes.
std::string CompanyFindings::text() const {
  std::string out;
  // Notes come first, with no heading, so a step that could not run is read before the findings it
  // may have missed.
  for (const std::string& note : notes_) out += note + "\n";
  const struct {
    FindingEffect effect;
    const char* heading;
  } groups[] = {{FindingEffect::ExtractionRefused, "Problemi che fermano l'estrazione:"},
                {FindingEffect::ImportStops, "Problemi che fermano l'importazione:"}};
  // has(effect) skips a group heading when no kind of that effect has records.
  for (const auto& group : groups) {
    if (!has(group.effect)) continue;
    out += group.heading;
    out += "\n";
    for (const auto& [kind, findings] : listed_) {
      const KindText& text = textOf(kind);
      // Listed kinds with the Change effect are not printed in either group here.
      if (text.effect != group.effect || findings.empty()) continue;
      out += "  " + std::string(text.title) + " (" + std::to_string(findings.size()) + "): " + text.consequence + ".\n";
      // The remedy is tested by its first character, so the empty remedy of a change prints no
      // "Come rimediare" line.
      if (*text.remedy) out += "    Come rimediare: " + std::string(text.remedy) + ".\n";
      for (const Finding& finding : findings) {
        // A report or an engine message stands as written, under its group.
        if (finding.section.empty() && finding.key.empty()) out += indented(finding.value, "      ");
        else out += "    - " + describe(finding) + "\n";
      }
    }
  }
  // Counted changes are only shown when at least one was counted, under their own heading.
  if (!counted_.empty()) out += "Modifiche senza blocco:\n" + changesText();
  // A block that would otherwise be empty (no notes, stops or changes) states that nothing was
  // found.
  if (out.empty()) out = "Nessun problema trovato.\n";
  return out;
}

// One line per counted kind: its heading, the total and the kept keys. A key with no section is
// shown on its own.
std::string CompanyFindings::changesText() const {
  std::string out;
  for (const auto& [kind, counted] : counted_) {
    out += "  " + std::string(textOf(kind).title) + ": " + std::to_string(counted.total);
    if (!counted.firstKeys.empty()) {
      // "i primi" tells the reader that more records exist than keys shown. Example: records 7, 5
      // keys kept gives "(i primi: CliFor 1; ...)". With records 3 and 3 keys it is just "(...)".
      out += counted.records > static_cast<long>(counted.firstKeys.size()) ? " (i primi: " : " (";
      for (std::size_t i = 0; i < counted.firstKeys.size(); ++i) {
        const auto& [section, key] = counted.firstKeys[i];
        // Keys are joined with "; ", since a key itself may hold spaces or commas, as in the agent
        // links counted with "(agente N)".
        out += (i ? "; " : "") + (section.empty() ? key : section + " " + key);
      }
      out += ")";
    }
    out += "\n";
  }
  return out;
}

// Looks at both counted and listed entries, so a worthTelling kind added by add() also counts.
bool CompanyFindings::hasChangesWorthTelling() const {
  for (const auto& [kind, counted] : counted_) {
    if (worthTelling(kind)) return true;
  }
  for (const auto& [kind, findings] : listed_) {
    if (worthTelling(kind) && !findings.empty()) return true;
  }
  return false;
}

// Gives the same content as text() but as one row per record, for a table. The caller fills in
// company.
std::vector<FindingRow> CompanyFindings::rows() const {
  std::vector<FindingRow> out;
  // Extraction stops come before import stops, and inside each effect kinds follow enum order, as
  // in text().
  for (const FindingEffect effect : {FindingEffect::ExtractionRefused, FindingEffect::ImportStops}) {
    for (const auto& [kind, findings] : listed_) {
      const KindText& text = textOf(kind);
      if (text.effect != effect) continue;
      for (const Finding& finding : findings) {
        FindingRow row;
        row.effect = effect;
        row.group = text.title;
        row.section = finding.section;
        row.key = finding.key;
        // A report or an engine message has no section or key and goes in as written. Any other
        // finding gets describeValue, because section and key already fill their own columns.
        row.value = finding.section.empty() && finding.key.empty() ? finding.value : describeValue(finding);
        row.remedy = text.remedy;
        out.push_back(std::move(row));
      }
    }
  }
  // Rows for changes keep the default Change effect and an empty remedy. group carries the total,
  // for example "Note troncate a 998 caratteri: 120".
  for (const auto& [kind, counted] : counted_) {
    const std::string group = std::string(textOf(kind).title) + ": " + std::to_string(counted.total);
    for (const auto& [section, key] : counted.firstKeys) {
      FindingRow row;
      row.group = group;
      row.section = section;
      row.key = key;
      out.push_back(std::move(row));
    }
    // One extra row stands for the records whose keys were not kept. Example: records 8 and 5 keys
    // give "e altri 3 record".
    if (counted.records > static_cast<long>(counted.firstKeys.size())) {
      FindingRow row;
      row.group = group;
      row.value =
          "e altri " + std::to_string(counted.records - static_cast<long>(counted.firstKeys.size())) + " record";
      out.push_back(std::move(row));
    }
  }
  return out;
}

}  // namespace migration_check
