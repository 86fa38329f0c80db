# Helpers shared by the schema tests: a private scratch folder, the install script, and
# queries through isql-fb on the embedded engine. Sourced, not run.
set -euo pipefail

source_dir="${PROJECT_SOURCE_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
install_script="$source_dir/scripts/kaltro-dev-install"
test_data="$source_dir/tests/schema"

export ISC_USER=MERVO
export ISC_PASSWORD=devpassword

scratch="$(mktemp -d "${TMPDIR:-/tmp}/schema-test.XXXXXX")"
trap 'rm -rf -- "$scratch"' EXIT

failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Ends the test with the number of failures as its verdict.
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "ok"
}

# run_sql DB: runs the statements on stdin, stopping at the first error (which fails).
run_sql() {
  { echo "SET BAIL ON;"; cat; } | isql-fb -q -b -ch UTF8 "$1"
}

# query DB SQL: the rows of SQL, one a line, columns separated by blanks, trailing blanks
# removed, no headings.
query() {
  printf 'SET HEADING OFF;\n%s\n' "$2" | isql-fb -q -b -ch UTF8 "$1" |
    sed -e 's/[[:space:]]*$//' -e 's/^[[:space:]]*//' | sed -e '/^$/d'
}

# expect_eq WHAT EXPECTED ACTUAL
expect_eq() {
  if [ "$2" != "$3" ]; then
    fail "$1: expected '$2', got '$3'"
  fi
}

# install DIR [OPTIONS...]: a development installation, failing the test when refused.
install() {
  "$install_script" "$@" >"$scratch/install.log" 2>&1 || {
    cat "$scratch/install.log" >&2
    echo "FAIL: kaltro-dev-install $* refused" >&2
    exit 1
  }
}

# user_tables DB: the names of the tables the schema made.
user_tables() {
  query "$1" "SELECT TRIM(RDB\$RELATION_NAME) FROM RDB\$RELATIONS
              WHERE RDB\$SYSTEM_FLAG = 0 AND RDB\$VIEW_BLR IS NULL ORDER BY 1;"
}

# row_counts DB: "TABLE COUNT" for every table of the schema.
row_counts() {
  local db="$1" sql="" t
  for t in $(user_tables "$db"); do
    [ -z "$sql" ] || sql="$sql UNION ALL "
    sql="${sql}SELECT '$t', COUNT(*) FROM $t"
  done
  query "$db" "$sql;" | awk '{ print $1, $2 }'
}

# sequence_value DB NAME: the current value of a sequence.
sequence_value() {
  query "$1" "SELECT GEN_ID($2, 0) FROM RDB\$DATABASE;"
}

# restore_template BACKUP DATABASE: restores through the local service manager, as the
# importer does. The embedded service manager of Firebird 3 may crash with SIGSEGV while
# the tool exits, after the service has finished (it happens with any database, also for
# a statistics request); such a run counts when the restore reached its last step, and the
# callers then check the restored database itself.
restore_template() {
  local log="$scratch/restore.$$.$RANDOM.log" rc=0
  fbsvcmgr service_mgr -user "$ISC_USER" -password "$ISC_PASSWORD" -action_restore \
    -bkp_file "$1" -dbname "$2" -res_page_size 8192 -verbose >"$log" 2>&1 || rc=$?
  if [ "$rc" -eq 139 ] && grep -q "adjusting the ONLINE and FORCED WRITES flags" "$log"; then
    echo "note: fbsvcmgr crashed on exit after a complete restore of $2" >&2
    rc=0
  fi
  [ "$rc" -eq 0 ] || tail -5 "$log" >&2
  return "$rc"
}
