#!/usr/bin/env bash
# The template backup of a multi-company installation restores through the local service
# manager, as the importer restores it for every company, into a complete company
# database: same tables and columns as a single-company one, its version, its company
# row, and keys still filled by the triggers.
source "$(dirname "$0")/lib.sh"

install "$scratch/multi" --multi-company
install "$scratch/single"
restored="$scratch/multi/Kaltro_01.fdb"

restore_template "$scratch/multi/Kaltro.fbk" "$restored" || {
  fail "the service manager could not restore Kaltro.fbk"
  finish
}

columns() {
  query "$1" "SELECT TRIM(RDB\$RELATION_NAME) || '.' || TRIM(RDB\$FIELD_NAME) || ' ' ||
                     TRIM(RDB\$FIELD_SOURCE)
              FROM RDB\$RELATION_FIELDS WHERE RDB\$SYSTEM_FLAG = 0 ORDER BY 1;"
}
columns "$restored" >"$scratch/restored_columns"
columns "$scratch/single/Kaltro.fdb" >"$scratch/single_columns"
# System domains of the columns get new names in every database; compare names only.
if ! diff <(cut -d' ' -f1 "$scratch/restored_columns") \
          <(cut -d' ' -f1 "$scratch/single_columns") >"$scratch/diff"; then
  cat "$scratch/diff" >&2
  fail "the restored company database differs from a single-company one"
fi

expect_eq "page size" 8192 "$(query "$restored" "SELECT MON\$PAGE_SIZE FROM MON\$DATABASE;")"
expect_eq "archive version" 141 "$(query "$restored" "SELECT VERSIONE_ARCHIVI FROM MVER00;")"
expect_eq "company row" 1 "$(query "$restored" "SELECT COUNT(*) FROM DATI_AZIENDA WHERE ID = 1;")"

run_sql "$restored" >/dev/null <<'SQL'
ALTER SEQUENCE GEN_PROGRESSIVI_ID RESTART WITH 0;
INSERT INTO PROGRESSIVI (ANNO, TIPO_DOCUMENTO, PROGRESSIVO) VALUES (2009, 1, 37);
COMMIT;
SQL
expect_eq "counter id from the sequence" 1 \
  "$(query "$restored" "SELECT ID_PROGRESSIVO FROM PROGRESSIVI;")"

# The template stays a template: restoring it again over an existing company is refused.
if restore_template "$scratch/multi/Kaltro.fbk" "$restored" 2>/dev/null; then
  fail "a restore over an existing database was accepted"
fi
expect_eq "existing company kept" 1 "$(query "$restored" "SELECT COUNT(*) FROM PROGRESSIVI;")"

finish
