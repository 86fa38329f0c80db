#!/usr/bin/env bash
# The development database holds every table, column and sequence the migration names,
# and the key columns the import relies on are the primary keys.
source "$(dirname "$0")/lib.sh"

install "$scratch/kaltro"
db="$scratch/kaltro/Kaltro.fdb"

query "$db" "SELECT TRIM(RDB\$RELATION_NAME) || '.' || TRIM(RDB\$FIELD_NAME)
             FROM RDB\$RELATION_FIELDS;" | sort -u >"$scratch/columns"
user_tables "$db" >"$scratch/tables"
query "$db" "SELECT TRIM(RDB\$GENERATOR_NAME) FROM RDB\$GENERATORS
             WHERE RDB\$SYSTEM_FLAG = 0;" | sort -u >"$scratch/sequences"

checked=0
while read -r name; do
  case "$name" in ''|'#'*) continue ;; esac
  checked=$((checked + 1))
  case "$name" in
    *.*) grep -qxF "$name" "$scratch/columns" || fail "missing column $name" ;;
    *) grep -qxF "$name" "$scratch/sequences" "$scratch/tables" ||
         fail "missing sequence or table $name" ;;
  esac
done <"$test_data/expected_names.txt"
[ "$checked" -gt 600 ] || fail "only $checked names read from expected_names.txt"

# Every table that receives columns must be a real table, not a view.
grep -v '^#' "$test_data/expected_names.txt" | grep '\.' | cut -d. -f1 | sort -u >"$scratch/named_tables"
while read -r t; do
  grep -qxF "$t" "$scratch/tables" || fail "$t is not a table"
done <"$scratch/named_tables"

query "$db" "SELECT TRIM(rc.RDB\$RELATION_NAME) || ' ' || TRIM(s.RDB\$FIELD_NAME)
             FROM RDB\$RELATION_CONSTRAINTS rc
             JOIN RDB\$INDEX_SEGMENTS s ON s.RDB\$INDEX_NAME = rc.RDB\$INDEX_NAME
             WHERE rc.RDB\$CONSTRAINT_TYPE = 'PRIMARY KEY';" | sort >"$scratch/keys"
while read -r table column; do
  case "$table" in ''|'#'*) continue ;; esac
  [ "$(grep -c "^$table " "$scratch/keys")" = 1 ] || fail "$table: primary key is not one column"
  grep -qxF "$table $column" "$scratch/keys" || fail "$table: primary key is not $column"
done <"$test_data/expected_keys.txt"

# The importer makes the work table itself, with a fixed CREATE TABLE.
if grep -qx TMP_PRIMANOTA_MOVIMENTI "$scratch/tables"; then
  fail "TMP_PRIMANOTA_MOVIMENTI must not be part of the schema"
fi

# Booleans travel as "T"/"F": every flag column is CHAR(1) and refuses anything else.
expect_eq "SDD column" "CHAR(1)" "$(query "$db" "SELECT CASE WHEN f.RDB\$FIELD_TYPE = 14
      AND f.RDB\$CHARACTER_LENGTH = 1 THEN 'CHAR(1)' ELSE 'other' END
    FROM RDB\$RELATION_FIELDS rf JOIN RDB\$FIELDS f ON f.RDB\$FIELD_NAME = rf.RDB\$FIELD_SOURCE
    WHERE rf.RDB\$RELATION_NAME = 'TAB_COND_PAG' AND rf.RDB\$FIELD_NAME = 'SDD';")"
if echo "INSERT INTO TAB_COND_PAG (ID_COND_PAG, SDD) VALUES (1, 'S');" |
   run_sql "$db" >/dev/null 2>&1; then
  fail "a flag column accepted 'S'"
fi

# The database is made as the migration expects to find it.
expect_eq "page size" 8192 "$(query "$db" "SELECT MON\$PAGE_SIZE FROM MON\$DATABASE;")"
expect_eq "default character set" UTF8 "$(query "$db" \
  "SELECT TRIM(RDB\$CHARACTER_SET_NAME) FROM RDB\$DATABASE;")"
expect_eq "owner" MERVO "$(query "$db" "SELECT TRIM(MON\$OWNER) FROM MON\$DATABASE;")"
expect_eq "MVER00 rows" 1 "$(query "$db" "SELECT COUNT(*) FROM MVER00;")"
expect_eq "DATI_AZIENDA rows" 1 "$(query "$db" "SELECT COUNT(*) FROM DATI_AZIENDA WHERE ID = 1;")"

# Texts keep their length in characters, accented ones included: a memo cut to 998
# characters fits its column, and a prima nota entry's memo is not cut (this one is longer
# than any VARCHAR a UTF8 row could hold).
accented="$(printf 'è%.0s' $(seq 998))"
long_memo="$(printf 'Nota lunga. %.0s' $(seq 1200))"
run_sql "$db" >"$scratch/texts.log" 2>&1 <<SQL || { cat "$scratch/texts.log" >&2; fail "long texts refused"; }
INSERT INTO CLI_FOR (ID_CLI_FOR, NOTE) VALUES (1, '$accented');
INSERT INTO MAGAZZINO (CODICE, NOTE) VALUES ('A1', '$accented');
INSERT INTO PRIMANOTA_DOCUMENTI (ID_PRIMANOTA, NOTE) VALUES (1, '$long_memo');
COMMIT;
SQL
expect_eq "accented memo length" 998 "$(query "$db" "SELECT CHAR_LENGTH(NOTE) FROM CLI_FOR;")"
expect_eq "prima nota memo length" "${#long_memo}" \
  "$(query "$db" "SELECT CHAR_LENGTH(NOTE) FROM PRIMANOTA_DOCUMENTI;")"

finish
