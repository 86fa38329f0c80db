"""The measurements of bench/e2e/run.sh; see there and bench/README.md."""
import os
import re
import shutil
import subprocess
import sys
import time

# No __pycache__ in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import firebird_server  # noqa: E402

here, bin_dir, work, records = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
user, password = "MERVO", os.environ.get("KALTRO_DB_PASSWORD", "qzrtk")
env = dict(os.environ, TMPDIR=work, KALTRO_CONFIG_FILE=os.path.join(work, "kaltro.ini"),
           ISC_USER=user, ISC_PASSWORD=password)
migra = os.path.join(bin_dir, "migra_dunvex")
os.makedirs(work, exist_ok=True)
open(env["KALTRO_CONFIG_FILE"], "a").close()  # a named settings file must exist; empty: the defaults
# The biggest tables: their import seconds are set against the engine's own insert.
BIG = [("RigheFattAcc", "RIGHE_FATT_ACC"), ("RigheFatture", "RIGHE_FATTURE"), ("RigheBolle", "RIGHE_DDT"),
       ("RigheOrdCli", "RIGHE_ORD_CLI"), ("RighePreventivi", "RIGHE_PREVENTIVI"), ("RigheDocGen1", "RIGHE_DOC_GEN1"),
       ("RigheOrdForn", "RIGHE_ORD_FORN"), ("PrimanotaMovimenti", "PRIMANOTA_MOVIMENTI"),
       ("GiornaleRighe", "GIORNALE_RIGHE")]
KEYS = {"RIGHE_FATT_ACC": "ID_RIGA_DOCUMENTO", "RIGHE_FATTURE": "ID_RIGA_DOCUMENTO", "RIGHE_DDT": "ID_RIGA_DOCUMENTO",
        "RIGHE_ORD_CLI": "ID_RIGA_DOCUMENTO", "RIGHE_PREVENTIVI": "ID_RIGA_DOCUMENTO",
        "RIGHE_DOC_GEN1": "ID_RIGA_DOCUMENTO", "RIGHE_ORD_FORN": "ID_RIGA_DOCUMENTO",
        "PRIMANOTA_MOVIMENTI": "ID_MOVIMENTO", "GIORNALE_RIGHE": "ID_RIGA"}
# What the import runs as its last transaction (DatabaseFirebird::RecomputeIndexStatistics).
STATISTICS = ("EXECUTE BLOCK AS DECLARE VARIABLE INDEX_NAME VARCHAR(200); BEGIN "
              "FOR SELECT RDB$INDEX_NAME FROM RDB$INDICES INTO :INDEX_NAME DO "
              "EXECUTE STATEMENT 'SET statistics INDEX ' || :INDEX_NAME || ';'; END")


def timed(argv, stdout=subprocess.DEVNULL, run_env=None, exit_codes=(0,), **kw):
    """Runs argv under /usr/bin/time -v: (seconds, peak resident MB). Another exit code is an error."""
    log = os.path.join(work, "time.log")
    start = time.monotonic()
    done = subprocess.run(["/usr/bin/time", "-v", "-o", log] + argv, env=run_env or env, stdout=stdout, **kw)
    if done.returncode not in exit_codes:
        raise SystemExit("bench: %s ended with %d" % (" ".join(argv), done.returncode))
    seconds = time.monotonic() - start
    peak = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", open(log).read()).group(1))
    return seconds, peak / 1024.0


def isql(database, sql):
    return subprocess.run(["isql-fb", "-q", database], input=sql, text=True, env=env, check=True,
                          capture_output=True).stdout


def isql_seconds(database, sql):
    """Wall seconds of one isql run, the attachment's own cost (an empty run) taken off."""
    start = time.monotonic()
    isql(database, "SELECT 1 FROM RDB$DATABASE;")
    attach_s = time.monotonic() - start
    start = time.monotonic()
    isql(database, sql)
    return max(time.monotonic() - start - attach_s, 1e-6)


def forced_writes(database):
    return isql(database, "SET HEADING OFF; SELECT MON$FORCED_WRITES FROM MON$DATABASE;").split()[0] == "1"


def asynchronous_copy(source, target):
    """A copy of the database file switched to asynchronous page writes (gfix -write async)."""
    shutil.copyfile(source, target)
    subprocess.run(["gfix", "-write", "async", target], check=True, env=env)
    assert not forced_writes(target)
    return target


def step(text):
    print("-- " + text, file=sys.stderr, flush=True)


def ratio(a, b):
    return a / b if b > 0 else float("nan")


def median_round(rounds, key=lambda r: ratio(*r)):
    """The round whose ratio is the median of the rounds' (by default each round is a pair:
    ours, the reference)."""
    return sorted(rounds, key=key)[len(rounds) // 2]


def import_into(kaltro_dir, report_path, config_file=None, prefix=()):
    """migra_dunvex import into the installation: (seconds, peak MB, report text)."""
    run_env = dict(env, KALTRO_CONFIG_FILE=config_file) if config_file else env
    with open(report_path, "w") as report:
        seconds, peak = timed(list(prefix) + [migra, "import", kaltro_dir, export_file], stdout=report,
                              run_env=run_env)
    return seconds, peak, open(report_path).read()


def written_rows(report):
    return sum(int(n) for n in re.findall(r"record nel file\s+(\d+) righe scritte", report))


def big_sections(report):
    seconds, rows = 0.0, 0
    for section, _ in BIG:
        m = re.search(r"^  %s\s+(\d+) record nel file\s+(\d+) righe scritte\s+([\d.]+) s" % section, report, re.M)
        if m:
            rows += int(m.group(2))
            seconds += float(m.group(3))
    return seconds, rows


def big_limit(database):
    """The rows of the biggest tables copied server-side under new keys (INSERT ... SELECT in
    one EXECUTE BLOCK, then COMMIT): same schema, indexes, foreign keys and triggers, no client
    round trip and no statement compiled per row."""
    statements = []
    for _, table in BIG:
        cols = isql(database, "SET HEADING OFF; SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
                              "WHERE RDB$RELATION_NAME = '%s' ORDER BY RDB$FIELD_POSITION;" % table).split()
        key = KEYS[table] if KEYS[table] in cols else cols[0]
        select = ", ".join("%s + 100000000" % c if c == key else c for c in cols)
        statements.append("INSERT INTO %s (%s) SELECT %s FROM %s;" % (table, ", ".join(cols), select, table))
    return isql_seconds(database, "SET TERM ^;\nEXECUTE BLOCK AS BEGIN\n%s\nEND^\nSET TERM ;^\nCOMMIT;\n"
                        % "\n".join(statements))


def whole_limit(database):
    """The engine's limit for the rows of the import, on a database holding just what the import
    wrote: every table with rows and a one-column integer primary key copied into itself under
    new keys (a copy another unique key refuses is skipped), committed as the import commits:
    four transactions (the tables in schema order, four equal groups), then the index
    statistics in a fifth. (seconds, rows copied, tables)."""
    out = isql(database, "SET HEADING OFF; SELECT TRIM(R.RDB$RELATION_NAME), TRIM(S.RDB$FIELD_NAME) "
               "FROM RDB$RELATIONS R JOIN RDB$RELATION_CONSTRAINTS C ON C.RDB$RELATION_NAME = R.RDB$RELATION_NAME "
               "AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
               "JOIN RDB$RELATION_FIELDS RF ON RF.RDB$RELATION_NAME = R.RDB$RELATION_NAME AND RF.RDB$FIELD_NAME = S.RDB$FIELD_NAME "
               "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
               "WHERE R.RDB$SYSTEM_FLAG = 0 AND R.RDB$VIEW_BLR IS NULL AND F.RDB$FIELD_TYPE IN (8, 16) "
               "AND (SELECT COUNT(*) FROM RDB$INDEX_SEGMENTS S2 WHERE S2.RDB$INDEX_NAME = C.RDB$INDEX_NAME) = 1 "
               "ORDER BY R.RDB$RELATION_ID;")
    keyed = [tuple(l.split()) for l in out.splitlines() if len(l.split()) == 2]

    def total_rows():
        sql = "SET HEADING OFF; SELECT %s FROM RDB$DATABASE;" % " + ".join("(SELECT COUNT(*) FROM %s)" % t
                                                                          for t, _ in keyed)
        return int(isql(database, sql).split()[0])

    before = total_rows()
    copies = []
    for table, key in keyed:
        cols = isql(database, "SET HEADING OFF; SELECT TRIM(RF.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS RF "
                              "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = '%s' "
                              "AND F.RDB$COMPUTED_BLR IS NULL ORDER BY RF.RDB$FIELD_POSITION;" % table).split()
        select = ", ".join("%s + 200000000" % c if c == key else c for c in cols)
        copies.append("BEGIN INSERT INTO %s (%s) SELECT %s FROM %s WHERE %s < 200000000; WHEN ANY DO BEGIN END END"
                      % (table, ", ".join(cols), select, table, key))
    groups = [copies[i * len(copies) // 4:(i + 1) * len(copies) // 4] for i in range(4)]
    script = "SET TERM ^;\n"
    for group in groups:
        script += "EXECUTE BLOCK AS BEGIN\n%s\nEND^\nCOMMIT^\n" % "\n".join(group or ["  /* nothing */"])
    script += STATISTICS + "^\nCOMMIT^\nSET TERM ;^\n"
    seconds = isql_seconds(database, script)
    return seconds, total_rows() - before, len(keyed)


step("archivio sintetico di %d record" % records)
legacy = os.path.join(work, "dunvex")
subprocess.run([os.path.join(here, "scripts", "dunvex-demo-archive"), legacy, "--records", str(records),
                "--sqlite2mdb", os.path.join(bin_dir, "sqlite2mdb")], check=True, env=env, stdout=subprocess.DEVNULL)
mdb = os.path.join(legacy, "Dunvex.mdb")
archive_mb = os.path.getsize(mdb) / 1048576.0
kaltro = os.path.join(work, "kaltro")
subprocess.run([os.path.join(here, "scripts", "kaltro-dev-install"), kaltro], check=True, env=env,
               stdout=subprocess.DEVNULL)
pristine = os.path.join(work, "kaltro-pristine")
shutil.copytree(kaltro, pristine)
installed_forced = forced_writes(os.path.join(kaltro, "Kaltro.fdb"))

step("(a) migra_dunvex export")
export_file = os.path.join(work, "export.txt")
export_s, export_mb = timed([migra, "export", legacy, export_file])

step("(a) mdb-export delle stesse tabelle")
tables = subprocess.run(["mdb-tables", "-1", mdb], check=True, capture_output=True, text=True).stdout.split()
csv_dir = os.path.join(work, "csv")
os.makedirs(csv_dir)
script = "; ".join("mdb-export '%s' '%s' > '%s/%s.csv'" % (mdb, t, csv_dir, t) for t in tables)
mdbexport_s, mdbexport_mb = timed(["bash", "-c", script])
shutil.rmtree(csv_dir)

step("(b) migra_dunvex import (scritture forzate come installato: %s)" % ("on" if installed_forced else "off"))
import_s, import_mb, report = import_into(kaltro, os.path.join(work, "report.txt"))
import_rows = written_rows(report)
big_import_s, big_rows = big_sections(report)
imported = os.path.join(work, "imported.fdb")
shutil.copyfile(os.path.join(kaltro, "Kaltro.fdb"), imported)

# The pre-flight check and the reconciliation. The synthetic archive holds changes the
# check lists (it is not clean data: cut memos and the like) but nothing that stops a
# run, so both must end with 0; their reports are kept with BENCH_KEEP=1.
step("(v) migra_dunvex check senza cartella Kaltro")
with open(os.path.join(work, "check.txt"), "w") as out:
    check_s, check_mb = timed([migra, "check", legacy], stdout=out)
step("(v) migra_dunvex check con cartella Kaltro, senza prova (le regole di Kaltro, come in run)")
def check_on_copy(report, *options):
    """migra_dunvex check with a fresh copy of the installation; its seconds and peak MB."""
    kaltro_checked = os.path.join(work, "kaltro-checked")
    shutil.copytree(pristine, kaltro_checked)
    with open(os.path.join(work, report), "w") as out:
        figures = timed([migra, "check", legacy, kaltro_checked, *options], stdout=out)
    shutil.rmtree(kaltro_checked)
    return figures


check_rules_s, check_rules_mb = check_on_copy("check-rules.txt", "--no-trial")
step("(v) migra_dunvex check con cartella Kaltro (importazione di prova in una copia)")
check_target_s, check_target_mb = check_on_copy("check-target.txt")
step("(v) migra_dunvex verify sull'installazione appena importata")
with open(os.path.join(work, "verify.txt"), "w") as out:
    verify_s, verify_mb = timed([migra, "verify", legacy, kaltro], stdout=out)

# The whole migration as the user runs it: check, export, import and reconciliation in one
# process (its reading of the archive for the reconciliation overlaps the import), against
# an export and an import measured right before it, in BENCH_RUN_ROUNDS rounds (default 3):
# on a shared machine the price of the same work moves by tens of per cent within minutes,
# so each round is a ratio of its own and the median round is the figure.
step("(v) migra_dunvex run (controllo, esportazione, importazione, verifica)")
run_rounds = []  # (run seconds, export + import seconds, run peak MB) per round
for round_number in range(max(1, int(os.environ.get("BENCH_RUN_ROUNDS", "3")))):
    round_export = os.path.join(work, "export-round.txt")
    round_export_s, _ = timed([migra, "export", legacy, round_export])
    kaltro_round = os.path.join(work, "kaltro-round")
    shutil.copytree(pristine, kaltro_round)
    with open(os.path.join(work, "report-round.txt"), "w") as report_round:
        round_import_s, _ = timed([migra, "import", kaltro_round, round_export], stdout=report_round)
    shutil.rmtree(kaltro_round)
    os.remove(round_export)
    kaltro_run = os.path.join(work, "kaltro-run")
    shutil.copytree(pristine, kaltro_run)
    with open(os.path.join(work, "run.txt"), "w") as out:
        round_run_s, round_run_mb = timed([migra, "run", legacy, kaltro_run], stdout=out)
    shutil.rmtree(kaltro_run)
    run_rounds.append((round_run_s, round_export_s + round_import_s, round_run_mb))
run_s, run_pair_s, run_mb = median_round(run_rounds, key=lambda r: ratio(r[0], r[1]))

step("(b) migra_dunvex import con scritture asincrone")
kaltro_async = os.path.join(work, "kaltro-async")
shutil.copytree(pristine, kaltro_async)
asynchronous_copy(os.path.join(pristine, "Kaltro.fdb"), os.path.join(kaltro_async, "Kaltro.fdb"))
import_async_s, _, report_async = import_into(kaltro_async, os.path.join(work, "report-async.txt"))
big_import_async_s, _ = big_sections(report_async)
shutil.rmtree(kaltro_async)

step("(b) limite del motore: le righe delle tabelle grandi inserite lato server (come installato, poi asincrone)")
copy = os.path.join(work, "limit.fdb")
shutil.copyfile(imported, copy)
engine_s = big_limit(copy)
asynchronous_copy(imported, copy)
engine_async_s = big_limit(copy)

step("(b) limite del motore per tutte le righe dell'importazione (scritture come installato)")
shutil.copyfile(imported, copy)
all_engine_s, copied, keyed_tables = whole_limit(copy)
all_limit_s = all_engine_s * import_rows / copied if copied > 0 else float("nan")

step("(b) limite del motore per tutte le righe dell'importazione (scritture asincrone)")
asynchronous_copy(imported, copy)
all_engine_async_s, copied_async, _ = whole_limit(copy)
all_limit_async_s = all_engine_async_s * import_rows / copied_async if copied_async > 0 else float("nan")
os.remove(copy)


def whole_round(asynchronous):
    """An import into a fresh copy of the installation (switched to asynchronous writes when
    asked), then the biggest tables' limit and the whole limit on what it wrote: ((import
    seconds, whole limit scaled to its rows), (biggest sections' seconds, their limit))."""
    target = os.path.join(work, "kaltro-round-b")
    shutil.copytree(pristine, target)
    if asynchronous:
        asynchronous_copy(os.path.join(pristine, "Kaltro.fdb"), os.path.join(target, "Kaltro.fdb"))
    seconds, _, round_report = import_into(target, os.path.join(work, "report-round-b.txt"))
    shutil.copyfile(os.path.join(target, "Kaltro.fdb"), copy)
    big_engine = big_limit(copy)
    shutil.copyfile(os.path.join(target, "Kaltro.fdb"), copy)
    shutil.rmtree(target)
    engine, copied_rows, _ = whole_limit(copy)
    os.remove(copy)
    whole = (seconds, engine * written_rows(round_report) / copied_rows if copied_rows > 0 else float("nan"))
    return whole, (big_sections(round_report)[0], big_engine)


# The whole import and its biggest sections against their limits in BENCH_IMPORT_ROUNDS
# rounds (default 3): the first is the measurements above, each further one an import and
# its limits right after it, with writes as installed and then asynchronous. The median
# round's ratio is the figure of each.
whole_rounds = [(import_s, all_limit_s)]
whole_async_rounds = [(import_async_s, all_limit_async_s)]
big_rounds = [(big_import_s, engine_s)]
big_async_rounds = [(big_import_async_s, engine_async_s)]
for round_number in range(1, max(1, int(os.environ.get("BENCH_IMPORT_ROUNDS", "3")))):
    step("(b) import completo e i suoi limiti, giro %d (scritture come installato, poi asincrone)" % (round_number + 1))
    for wholes, bigs, asynchronous in ((whole_rounds, big_rounds, False), (whole_async_rounds, big_async_rounds, True)):
        whole, big = whole_round(asynchronous)
        wholes.append(whole)
        bigs.append(big)
whole_ratios = [ratio(*r) for r in whole_rounds]
whole_async_ratios = [ratio(*r) for r in whole_async_rounds]
big_ratios = [ratio(*r) for r in big_rounds]
big_async_ratios = [ratio(*r) for r in big_async_rounds]
whole_s, whole_limit_s = median_round(whole_rounds)
whole_async_s, whole_limit_async_s = median_round(whole_async_rounds)
big_import_s, engine_s = median_round(big_rounds)
big_import_async_s, engine_async_s = median_round(big_async_rounds)

server_figures = None
if os.environ.get("BENCH_SERVER", "1") != "0" and firebird_server.installed():
    step("(s) server Firebird privato su loopback")
    server = firebird_server.FirebirdServer(os.path.join(work, "server-root"), user, password)
    try:
        kaltro_served = os.path.join(work, "kaltro-server")
        config = os.path.join(work, "kaltro-server.ini")
        with open(config, "w") as ini:
            ini.write("[Database]\nServer=%s\n" % server.address())
        dsn = "%s:%s" % (server.address(), os.path.join(kaltro_served, "Kaltro.fdb"))
        # In BENCH_SERVER_ROUNDS rounds (default 3), each an import into a fresh copy and the
        # limit over the same server right after it on what it wrote; the median round's
        # ratio is the figure, as for run above.
        served_rounds = []  # (seconds, peak MB, report, limit seconds, rows copied) per round
        for round_number in range(max(1, int(os.environ.get("BENCH_SERVER_ROUNDS", "3")))):
            shutil.rmtree(kaltro_served, ignore_errors=True)
            shutil.copytree(pristine, kaltro_served)
            step("(s) migra_dunvex import attraverso il server %s (giro %d)" % (server.address(), round_number + 1))
            round_s, round_mb, round_report = import_into(kaltro_served, os.path.join(work, "report-server.txt"),
                                                          config_file=config)
            served_forced = forced_writes(dsn)
            step("(s) limite del motore per tutte le righe, stessa connessione al server (giro %d)" % (round_number + 1))
            round_engine_s, round_copied, _ = whole_limit(dsn)
            served_rounds.append((round_s, round_mb, round_report, round_engine_s, round_copied))

        def served_ratio(r):
            limit = r[3] * written_rows(r[2]) / r[4] if r[4] > 0 else float("nan")
            return ratio(r[0], limit)

        served_ratios = [served_ratio(r) for r in served_rounds]
        served_s, served_mb, served_report, served_engine_s, served_copied = median_round(served_rounds, served_ratio)
        served_rows = written_rows(served_report)
        served_big_s, _ = big_sections(served_report)
        served_limit_s = served_engine_s * served_rows / served_copied if served_copied > 0 else float("nan")
        # The round trips: the client's socket messages of a second import over the server,
        # counted by strace (optional tool, not installed by scripts/bootstrap; BENCH_ROUNDTRIPS=0
        # skips the extra import). The timed import above ran without it.
        round_trips = None
        if os.environ.get("BENCH_ROUNDTRIPS", "1") != "0" and shutil.which("strace"):
            step("(s) viaggi di andata e ritorno: seconda importazione contata con strace")
            shutil.rmtree(kaltro_served)
            shutil.copytree(pristine, kaltro_served)
            counts = os.path.join(work, "strace.txt")
            import_into(kaltro_served, os.path.join(work, "report-strace.txt"), config_file=config,
                        prefix=["strace", "-f", "-c", "-o", counts, "-e", "trace=sendto,sendmsg"])
            calls = {}
            for line in open(counts):
                fields = line.split()
                if len(fields) >= 5 and fields[-1] in ("sendto", "sendmsg") and fields[3].isdigit():
                    calls[fields[-1]] = int(fields[3])
            round_trips = sum(calls.values())
        server_figures = (served_s, served_mb, served_rows, served_big_s, served_forced, served_engine_s,
                          served_copied, served_limit_s, round_trips, served_ratios)
    finally:
        server.stop()

fw = "on" if installed_forced else "off"
print()
print("Benchmark end-to-end: %d record richiesti, archivio %.1f MB, file di esportazione %.1f MB, carico %s"
      % (records, archive_mb, os.path.getsize(export_file) / 1048576.0, open("/proc/loadavg").read().split()[0]))
print("%-64s %10s %10s %8s %s" % ("misura", "nostro", "rif.", "rapporto", "obiettivo"))
print("%-64s %9.1fs %9.1fs %8.2f %s" % ("(a) export vs mdb-export (stesse tabelle)", export_s, mdbexport_s,
                                        ratio(export_s, mdbexport_s), "<= 1.5"))
print("%-64s %9.1fs %9.1fs %8.2f %s" % ("(b) import %d righe grandi vs EXECUTE BLOCK, forced writes %s" % (big_rows, fw), big_import_s,
                                        engine_s, ratio(big_import_s, engine_s), "<= 1.3"))
print("%-64s %9.1fs %9.1fs %8.2f %s" % ("(b) import %d righe grandi vs EXECUTE BLOCK, forced writes off" % big_rows,
                                        big_import_async_s, engine_async_s, ratio(big_import_async_s, engine_async_s),
                                        "<= 1.3"))
print("%-64s %9.1fs %9.1fs %8.2f %s" % ("(b) import completo vs limite, %d righe, forced writes %s" % (import_rows, fw),
                                        whole_s, whole_limit_s, ratio(whole_s, whole_limit_s), "<= 1.5"))
print("%-64s %9.1fs %9.1fs %8.2f %s" % ("(b) import completo vs limite, %d righe, forced writes off" % import_rows,
                                        whole_async_s, whole_limit_async_s, ratio(whole_async_s, whole_limit_async_s),
                                        "<= 1.5"))
print("%-64s %s / %s" % ("(b) import completo / limite, per giro (forced writes %s / off)" % fw,
                         ", ".join("%.2f" % r for r in whole_ratios), ", ".join("%.2f" % r for r in whole_async_ratios)))
print("%-64s %s / %s" % ("(b) righe grandi / EXECUTE BLOCK, per giro (forced writes %s / off)" % fw,
                         ", ".join("%.2f" % r for r in big_ratios), ", ".join("%.2f" % r for r in big_async_ratios)))
print("%-64s %9.1fs / %.1fs  (%d righe copiate in %d tabelle, scalato a %d)"
      % ("(b) limite misurato, primo giro (forced writes %s / off)" % fw, all_engine_s, all_engine_async_s, copied, keyed_tables,
         import_rows))
print("%-64s %9.1fs %9.1fs %8.2f %s" % ("(v) check senza cartella Kaltro vs export", check_s, export_s,
                                        ratio(check_s, export_s), "<= 1.5"))
print("%-64s %9.1fs %9.1fs %8.2f %s" % ("(v) check con regole di Kaltro, senza prova, vs export", check_rules_s,
                                        export_s, ratio(check_rules_s, export_s), "<= 1.5"))
print("%-64s %9.1fs %9.1fs %8.2f %s" % ("(v) check con cartella Kaltro (prova) vs import", check_target_s, import_s,
                                        ratio(check_target_s, import_s), ""))
print("%-64s %9.1fs %9.1fs %8.2f %s" % ("(v) verify vs import", verify_s, import_s, ratio(verify_s, import_s),
                                        "<= 0.5"))
print("%-64s %9.1fs %9.1fs %8.2f %s" % ("(v) run (controllo e verifica) vs export + import accanto", run_s, run_pair_s,
                                        ratio(run_s, run_pair_s), "<= 1.2"))
print("%-64s %s" % ("(v) run / (export + import), per giro", ", ".join("%.2f" % (r[0] / r[1]) for r in run_rounds)))
if server_figures:
    (served_s, served_mb, served_rows, served_big_s, served_forced, served_engine_s, served_copied, served_limit_s,
     round_trips, served_ratios) = server_figures
    print("%-64s %9.1fs %9.1fs %8.2f %s" % ("(s) server: import completo vs limite, forced writes %s"
                                            % ("on" if served_forced else "off"), served_s, served_limit_s,
                                            ratio(served_s, served_limit_s), "<= 2"))
    print("%-64s %s" % ("(s) server: import / limite, per giro", ", ".join("%.2f" % r for r in served_ratios)))
    print("%-64s %9.1fs  (%d righe copiate, scalato a %d)" % ("(s) server: limite misurato", served_engine_s,
                                                              served_copied, served_rows))
    print("%-64s %9.1fs %9.1fs %8.2f" % ("(s) server vs embedded: import completo", served_s, import_s,
                                         ratio(served_s, import_s)))
    print("%-64s %9.1fs %9.1fs %8.2f" % ("(s) server vs embedded: righe grandi (sezioni)", served_big_s, big_import_s,
                                         ratio(served_big_s, big_import_s)))
    print("%-64s %9.0f/s %8.0f/s" % ("(s) righe scritte al secondo (server, embedded)", served_rows / served_s,
                                     import_rows / import_s))
    print("%-64s %8.3fms" % ("(s) costo in piu' per riga sul server", 1000.0 * (served_s - import_s) / served_rows))
    if round_trips:
        print("%-64s %9d  (%.2f per riga, %.0f al secondo, %.3f ms l'uno nell'importazione cronometrata)"
              % ("(s) messaggi del client al server (strace)", round_trips, round_trips / served_rows,
                 round_trips / served_s, 1000.0 * served_s / round_trips))
    print("%-64s %8.0fMB" % ("(s) picco memoria importatore (server)", served_mb))
print("%-64s %8.0fMB %10s %8s %s" % ("(c) picco memoria importatore", import_mb, "", "", "< 200 MB"))
print("%-64s %8.0fMB %8.0fMB %8.2f %s" % ("(c) picco estrattore vs dimensione archivio", export_mb, archive_mb,
                                          ratio(export_mb, archive_mb), "<= 1.5"))
print("%-64s %8.0fMB" % ("(c) picco mdb-export", mdbexport_mb))
print("%-64s %8.0fMB / %.0fMB / %.0fMB / %.0fMB / %.0fMB" % ("(c) picco check / con regole / con prova / verify / run",
                                                          check_mb, check_rules_mb, check_target_mb, verify_mb, run_mb))
