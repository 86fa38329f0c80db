/*
 * Reads the target's archive version and builds, in the order they must run, the SQL statements
 * that empty a target database before an import: first the references are cut, then the rows are
 * deleted, then two sequences are restarted.
 */
#include "importer/core/target_clearing.h"

#include "mvdb/database_base.h"
#include "mvdb/recordset.h"
#include "mvdb/scoped_recordset.h"
#include "mvdb/variant.h"

namespace importer {

std::int32_t ReadTargetArchiveVersion(MVDB::DatabaseBase& database) {
  // Read-only recordset; only the field of the first row returned is read.
  MVDB::ScopedRecordset mver(database, MVDB::FO_RO, "SELECT * FROM MVER00", "", "");
  const std::int32_t version = mver->Field("VERSIONE_ARCHIVI").AsLong();
  // Closed explicitly before returning, as soon as the value has been taken.
  mver.Close();
  return version;
}

// The order is significant, because each DELETE must not hit rows still referenced from a table
// not yet emptied.
std::vector<std::string> ClearingStatements(std::int32_t targetArchiveVersion) {
  // References into the tables about to be emptied are cut first.
  std::vector<std::string> statements = {
      "UPDATE CLI_FOR SET ID_AGENTE = NULL WHERE ID_AGENTE IS NOT NULL",
      "UPDATE DATI_AZIENDA SET MODELLO_FATTURAZIONE = NULL",
      "UPDATE DATI_AZIENDA SET MODELLO_NOTA_ACCREDITO = NULL",
      "UPDATE DATI_AZIENDA SET ID_CONTO_RDA = NULL",
      "UPDATE DATI_AZIENDA SET RC_ID_CONTO = NULL",
      "UPDATE DATI_AZIENDA SET RC_ID_CONTO_CLIENTE = NULL",
      "UPDATE DATI_AZIENDA SET RC_ID_CLI_FOR = NULL",
      "UPDATE DATI_AZIENDA SET RC_ID_CONTO_IVA_VENDITE = NULL",
      "UPDATE DATI_AZIENDA SET COD_IVA_SP_BANC_ESENTI = NULL",
      "UPDATE DATI_AZIENDA SET CONTO_SPESE_BANCARIE = NULL",
      "UPDATE DATI_AZIENDA SET CONTO_SPESE_TRASPORTO = NULL",
  };
  // Added only from version 95 upwards: a version of 94 gives no statement for this table.
  if (targetArchiveVersion > 94) statements.push_back("DELETE FROM IMPORTAZIONE_MAGAZZINO");
  // Children before parents; rows of the tables not named here (document rows,
  // movements, VAT lines, journal rows, model rows) go with their parents by the
  // target's own referential rules.
  for (const char* table :
       {"PROGRESSIVI", "EMAIL_INVIATE", "AGENTI", "GIORNALE_MAGAZZINO", "LINK_MAGAZZINO_FORNITORI", "MAG_BARCODE",
        "DISTINTE_MAGAZZINO", "MAGAZZINO", "GIORNALE_TESTATA", "PRIMANOTA_DOCUMENTI", "TESTATA_ORD_FORN",
        "TESTATA_DOC_GEN1", "TESTATA_PREVENTIVI", "TESTATA_ORD_CLI", "TESTATA_DDT", "TESTATA_FATTURE",
        "TESTATA_FATT_ACC", "STAMPA_PERSONALIZZATA", "STAMPA_PERSONALIZZATA2", "CLI_FOR", "UTILIZZI_IVA",
        "MODELLI_TESTATA", "PIANO_CONTI", "ESERCIZI_IVA", "ESERCIZI_CONTABILI", "TAB_CDC", "TAB_VETTORI",
        "TAB_PRODUTTORI", "TAB_IVA", "TAB_COND_PAG", "TAB_CAUS_TRASPORTO", "TAB_BANCHE", "TAB_ASPETTO_BENI"}) {
    statements.push_back(std::string("DELETE FROM ") + table);
  }
  // Only these two sequences are restarted here, both with 0; the document sequences have their
  // own statements in run_steps.h.
  statements.push_back("ALTER SEQUENCE GEN_EMAIL_INVIATE_ID RESTART WITH 0");
  statements.push_back("ALTER SEQUENCE GEN_PIANO_CONTI_DESCRIZIONE_ID RESTART WITH 0");
  return statements;
}

}  // namespace importer
