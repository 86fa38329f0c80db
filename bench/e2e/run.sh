#!/usr/bin/env bash
# End-to-end benchmark of the migration on a synthetic legacy archive:
#
#   bench/e2e/run.sh [RECORDS]        (default 1000000; needs build/bin, see bench/README.md)
#
# (a) export: "migra_dunvex export" against mdb-export dumping the same tables to CSV;
# (b) import: "migra_dunvex import" against the engine's own limit, the same rows of the
#     biggest tables inserted server-side (INSERT ... SELECT inside one EXECUTE BLOCK) into
#     the same schema; the whole import against the engine's limit for all its rows, committed
#     as the import commits, with forced writes as installed and switched off on both sides,
#     in BENCH_IMPORT_ROUNDS rounds (default 3; the median round's ratio);
# (v) "migra_dunvex check" without a Kaltro folder and with one but --no-trial (Kaltro's rules)
#     against the export, with one (its trial
#     import into a scratch copy) against the import, and "migra_dunvex verify" on the
#     imported installation against the import; "migra_dunvex run" (check, export, import,
#     reconciliation) against the export plus the import;
# (c) peak memory of each program (/usr/bin/time -v);
# (s) the import over a private Firebird server on a loopback port, started and stopped here
#     (BENCH_SERVER=0 skips it), against the same limit over the same connection, in
#     BENCH_SERVER_ROUNDS rounds (default 3; the median round's ratio).
# Prints one table with the ratios and the targets. Work files go to a private folder
# under $TMPDIR (kept with BENCH_KEEP=1).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
records="${1:-1000000}"
bin="${BENCH_BIN:-$here/build/bin}"
for tool in "$bin/migra_dunvex" "$bin/sqlite2mdb" /usr/bin/time mdb-export mdb-tables isql-fb; do
  command -v "$tool" >/dev/null 2>&1 || { echo "run.sh: $tool non trovato (scripts/bootstrap, poi la build)" >&2; exit 1; }
done
work="$(mktemp -d "${TMPDIR:-/tmp}/bench-e2e.XXXXXX")"
[ "${BENCH_KEEP:-0}" = 1 ] || trap 'rm -rf -- "$work"' EXIT
# Not exec: the EXIT trap above must outlive the measurements to remove the work folder.
python3 "$here/bench/e2e/bench.py" "$here" "$bin" "$work" "$records"
