#!/usr/bin/env bash
# The importer's clearing list, verbatim and in its order, runs on a company database that
# holds rows in every table: the parents go, their dependent rows go with them, the
# company row stays with its references cut, and the same data can be imported again.
source "$(dirname "$0")/lib.sh"

install "$scratch/kaltro"
db="$scratch/kaltro/Kaltro.fdb"

run_sql "$db" <"$test_data/populated_company.sql" >/dev/null

# The fixture really fills every table of the schema.
row_counts "$db" >"$scratch/before"
while read -r table count; do
  [ "$count" -gt 0 ] || fail "the fixture leaves $table empty"
done <"$scratch/before"
expect_eq "description ids from the sequence" "1 2" \
  "$(query "$db" "SELECT ID FROM PIANO_CONTI_DESCRIZIONE ORDER BY ID;" | tr '\n' ' ' | sed 's/ $//')"

# The importer's work table and its journal-to-movement lookup work beside the schema.
run_sql "$db" >/dev/null <<'SQL'
CREATE TABLE TMP_PRIMANOTA_MOVIMENTI ( ID_MOVIMENTO BIGINT NOT NULL, LINK_GIORNALE_TESTATA INTEGER );
ALTER TABLE TMP_PRIMANOTA_MOVIMENTI ADD CONSTRAINT PK_TMP_PRIM_MOV PRIMARY KEY ( ID_MOVIMENTO );
INSERT INTO TMP_PRIMANOTA_MOVIMENTI (ID_MOVIMENTO, LINK_GIORNALE_TESTATA) VALUES (1, 5);
INSERT INTO TMP_PRIMANOTA_MOVIMENTI (ID_MOVIMENTO, LINK_GIORNALE_TESTATA) VALUES (2, 6);
COMMIT;
SQL
expect_eq "movement found by the link lookup" 2 "$(query "$db" \
  "SELECT PRIMANOTA_MOVIMENTI.ID_MOVIMENTO FROM PRIMANOTA_MOVIMENTI INNER JOIN TMP_PRIMANOTA_MOVIMENTI ON PRIMANOTA_MOVIMENTI.ID_MOVIMENTO = TMP_PRIMANOTA_MOVIMENTI.ID_MOVIMENTO WHERE PRIMANOTA_MOVIMENTI.ID_PRIMANOTA = 1 AND TMP_PRIMANOTA_MOVIMENTI.LINK_GIORNALE_TESTATA = 6;")"
echo "DROP TABLE TMP_PRIMANOTA_MOVIMENTI; COMMIT;" | run_sql "$db" >/dev/null

clear_company() {
  { cat "$test_data/clearing_list.sql"; echo "COMMIT;"; } | run_sql "$db" >"$scratch/clear.log" 2>&1 ||
    { cat "$scratch/clear.log" >&2; fail "the clearing list stopped ($1)"; }
}

expect_cleared() {
  row_counts "$db" >"$scratch/after"
  while read -r table count; do
    case "$table" in
      DATI_AZIENDA|MVER00) expect_eq "$table rows $1" 1 "$count" ;;
      *) expect_eq "$table rows $1" 0 "$count" ;;
    esac
  done <"$scratch/after"
  expect_eq "company references $1" "0" "$(query "$db" "SELECT COUNT(*) FROM DATI_AZIENDA WHERE
      MODELLO_FATTURAZIONE IS NOT NULL OR MODELLO_NOTA_ACCREDITO IS NOT NULL OR
      ID_CONTO_RDA IS NOT NULL OR RC_ID_CONTO IS NOT NULL OR RC_ID_CONTO_CLIENTE IS NOT NULL OR
      RC_ID_CLI_FOR IS NOT NULL OR RC_ID_CONTO_IVA_VENDITE IS NOT NULL OR
      COD_IVA_SP_BANC_ESENTI IS NOT NULL OR CONTO_SPESE_BANCARIE IS NOT NULL OR
      CONTO_SPESE_TRASPORTO IS NOT NULL;")"
  expect_eq "company name kept $1" "Società Dunvex di Forlì" \
    "$(query "$db" "SELECT RAGIONE_SOCIALE1 FROM DATI_AZIENDA WHERE ID = 1;")"
  expect_eq "GEN_EMAIL_INVIATE_ID $1" 0 "$(sequence_value "$db" GEN_EMAIL_INVIATE_ID)"
  expect_eq "GEN_PIANO_CONTI_DESCRIZIONE_ID $1" 0 "$(sequence_value "$db" GEN_PIANO_CONTI_DESCRIZIONE_ID)"
}

clear_company "first run"
expect_cleared "after the first clearing"

# A repeated run: the same ids go in again without duplicates, descriptions restart at 1.
run_sql "$db" <"$test_data/populated_company.sql" >"$scratch/again.log" 2>&1 ||
  { cat "$scratch/again.log" >&2; fail "the data could not be imported again after clearing"; }
expect_eq "description ids after the restart" "1 2" \
  "$(query "$db" "SELECT ID FROM PIANO_CONTI_DESCRIZIONE ORDER BY ID;" | tr '\n' ' ' | sed 's/ $//')"
clear_company "second run"
expect_cleared "after the second clearing"

finish
