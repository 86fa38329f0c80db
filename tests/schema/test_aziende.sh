#!/usr/bin/env bash
# The company register of a multi-company installation: empty, and its key filled from
# the sequence when only the company code is inserted, as the importer does.
source "$(dirname "$0")/lib.sh"

install "$scratch/multi" --multi-company
register="$scratch/multi/Aziende.fdb"

expect_eq "empty register" 0 "$(query "$register" "SELECT COUNT(*) FROM AZIENDE;")"

run_sql "$register" >/dev/null <<'SQL'
INSERT INTO AZIENDE (NOME_AZIENDA) VALUES ('01');
INSERT INTO AZIENDE (NOME_AZIENDA) VALUES ('Società2');
COMMIT;
SQL
expect_eq "keys from the sequence" "1 01|2 Società2" \
  "$(query "$register" "SELECT ID_AZIENDA, NOME_AZIENDA FROM AZIENDE ORDER BY ID_AZIENDA;" |
     sed 's/  */ /g' | paste -sd'|')"

# Deleting and adding again, as every multi-company import does, never reuses a key.
run_sql "$register" >/dev/null <<'SQL'
DELETE FROM AZIENDE;
INSERT INTO AZIENDE (NOME_AZIENDA) VALUES ('01');
COMMIT;
SQL
expect_eq "key after rebuilding the register" 3 "$(query "$register" "SELECT ID_AZIENDA FROM AZIENDE;")"

# A key given explicitly is kept.
echo "INSERT INTO AZIENDE (ID_AZIENDA, NOME_AZIENDA) VALUES (40, 'X'); COMMIT;" | run_sql "$register" >/dev/null
expect_eq "explicit key" 40 "$(query "$register" "SELECT ID_AZIENDA FROM AZIENDE WHERE NOME_AZIENDA = 'X';")"

expect_eq "page size" 8192 "$(query "$register" "SELECT MON\$PAGE_SIZE FROM MON\$DATABASE;")"
expect_eq "character set" UTF8 "$(query "$register" "SELECT TRIM(RDB\$CHARACTER_SET_NAME) FROM RDB\$DATABASE;")"

finish
