"""The measurements of bench/e2e/run.sh; see there."""
import os
import re
import subprocess
import sys
import time

here, bin_dir, work, records = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
env = dict(os.environ, TMPDIR=work, KALTRO_CONFIG_FILE=os.path.join(work, "kaltro.ini"),
           ISC_USER="MERVO", ISC_PASSWORD=os.environ.get("KALTRO_DB_PASSWORD", "qzrtk"))
# The biggest tables: their import seconds are set against the engine's own insert.
BIG = [("RigheFattAcc", "RIGHE_FATT_ACC"), ("RigheFatture", "RIGHE_FATTURE"), ("RigheBolle", "RIGHE_DDT"),
       ("RigheOrdCli", "RIGHE_ORD_CLI"), ("RighePreventivi", "RIGHE_PREVENTIVI"), ("RigheDocGen1", "RIGHE_DOC_GEN1"),
       ("RigheOrdForn", "RIGHE_ORD_FORN"), ("PrimanotaMovimenti", "PRIMANOTA_MOVIMENTI"),
       ("GiornaleRighe", "GIORNALE_RIGHE")]


def timed(argv, stdout=subprocess.DEVNULL, **kw):
    """Runs argv under /usr/bin/time -v: (seconds, peak resident MB)."""
    log = os.path.join(work, "time.log")
    start = time.monotonic()
    subprocess.run(["/usr/bin/time", "-v", "-o", log] + argv, check=True, env=env, stdout=stdout, **kw)
    seconds = time.monotonic() - start
    peak = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", open(log).read()).group(1))
    return seconds, peak / 1024.0


def isql(database, sql):
    return subprocess.run(["isql-fb", "-q", database], input=sql, text=True, env=env, check=True,
                          capture_output=True).stdout


def step(text):
    print("-- " + text, file=sys.stderr, flush=True)


step("archivio sintetico di %d record" % records)
legacy = os.path.join(work, "dunvex")
subprocess.run([os.path.join(here, "scripts", "dunvex-demo-archive"), legacy, "--records", str(records),
                "--sqlite2mdb", os.path.join(bin_dir, "sqlite2mdb")], check=True, env=env, stdout=subprocess.DEVNULL)
mdb = os.path.join(legacy, "Dunvex.mdb")
archive_mb = os.path.getsize(mdb) / 1048576.0
kaltro = os.path.join(work, "kaltro")
subprocess.run([os.path.join(here, "scripts", "kaltro-dev-install"), kaltro], check=True, env=env,
               stdout=subprocess.DEVNULL)

step("(a) migra_dunvex export")
export_file = os.path.join(work, "export.txt")
export_s, export_mb = timed([os.path.join(bin_dir, "migra_dunvex"), "export", legacy, export_file])

step("(a) mdb-export delle stesse tabelle")
tables = subprocess.run(["mdb-tables", "-1", mdb], check=True, capture_output=True, text=True).stdout.split()
csv_dir = os.path.join(work, "csv")
os.makedirs(csv_dir)
script = "; ".join("mdb-export '%s' '%s' > '%s/%s.csv'" % (mdb, t, csv_dir, t) for t in tables)
mdbexport_s, mdbexport_mb = timed(["bash", "-c", script])
for name in os.listdir(csv_dir):
    os.remove(os.path.join(csv_dir, name))

step("(b) migra_dunvex import")
report_path = os.path.join(work, "report.txt")
with open(report_path, "w") as report:
    import_s, import_mb = timed([os.path.join(bin_dir, "migra_dunvex"), "import", kaltro, export_file], stdout=report)
report = open(report_path).read()
big_import_s, big_rows = 0.0, 0
for section, _ in BIG:
    m = re.search(r"^  %s\s+(\d+) record nel file\s+(\d+) righe scritte\s+([\d.]+) s" % section, report, re.M)
    if m:
        big_rows += int(m.group(2))
        big_import_s += float(m.group(3))

step("(b) limite del motore: le stesse righe inserite lato server")
database = os.path.join(kaltro, "Kaltro.fdb")
columns = {}
for _, table in BIG:
    out = isql(database, "SET HEADING OFF; SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
                         "WHERE RDB$RELATION_NAME = '%s' ORDER BY RDB$FIELD_POSITION;" % table)
    columns[table] = out.split()
keys = {"RIGHE_FATT_ACC": "ID_RIGA_DOCUMENTO", "RIGHE_FATTURE": "ID_RIGA_DOCUMENTO", "RIGHE_DDT": "ID_RIGA_DOCUMENTO",
        "RIGHE_ORD_CLI": "ID_RIGA_DOCUMENTO", "RIGHE_PREVENTIVI": "ID_RIGA_DOCUMENTO",
        "RIGHE_DOC_GEN1": "ID_RIGA_DOCUMENTO", "RIGHE_ORD_FORN": "ID_RIGA_DOCUMENTO",
        "PRIMANOTA_MOVIMENTI": "ID_MOVIMENTO", "GIORNALE_RIGHE": "ID_RIGA"}
# Copies of the imported rows under new keys: same schema, indexes, foreign keys and
# triggers, no client round trip and no statement compiled per row.
statements = []
for _, table in BIG:
    cols = columns[table]
    key = keys[table] if keys[table] in cols else cols[0]
    select = ", ".join("%s + 100000000" % c if c == key else c for c in cols)
    statements.append("INSERT INTO %s (%s) SELECT %s FROM %s;" % (table, ", ".join(cols), select, table))
block = "SET TERM ^;\nEXECUTE BLOCK AS BEGIN\n%s\nEND^\nSET TERM ;^\nCOMMIT;\n" % "\n".join(statements)
start = time.monotonic()
isql(database, "SELECT 1 FROM RDB$DATABASE;")
attach_s = time.monotonic() - start
start = time.monotonic()
isql(database, block)
engine_s = max(time.monotonic() - start - attach_s, 1e-6)


step("(b) limite del motore per tutte le righe dell'importazione")
# Every table with rows and a one-column integer primary key, copied into itself under new
# keys in one EXECUTE BLOCK (a copy refused by another unique key is skipped): the engine's
# time for those rows, scaled to all the rows the import wrote.
import_rows = sum(int(n) for n in re.findall(r"record nel file\s+(\d+) righe scritte", report))
out = isql(database, "SET HEADING OFF; SELECT TRIM(R.RDB$RELATION_NAME), TRIM(S.RDB$FIELD_NAME) "
                     "FROM RDB$RELATIONS R JOIN RDB$RELATION_CONSTRAINTS C ON C.RDB$RELATION_NAME = R.RDB$RELATION_NAME "
                     "AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
                     "JOIN RDB$RELATION_FIELDS RF ON RF.RDB$RELATION_NAME = R.RDB$RELATION_NAME AND RF.RDB$FIELD_NAME = S.RDB$FIELD_NAME "
                     "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                     "WHERE R.RDB$SYSTEM_FLAG = 0 AND R.RDB$VIEW_BLR IS NULL AND F.RDB$FIELD_TYPE IN (8, 16) "
                     "AND (SELECT COUNT(*) FROM RDB$INDEX_SEGMENTS S2 WHERE S2.RDB$INDEX_NAME = C.RDB$INDEX_NAME) = 1;")
keyed = [tuple(l.split()) for l in out.splitlines() if len(l.split()) == 2]
def total_rows():
    sql = "SET HEADING OFF; SELECT %s FROM RDB$DATABASE;" % " + ".join("(SELECT COUNT(*) FROM %s)" % t for t, _ in keyed)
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
block = "SET TERM ^;\nEXECUTE BLOCK AS BEGIN\n%s\nEND^\nSET TERM ;^\nCOMMIT;\n" % "\n".join(copies)
start = time.monotonic()
isql(database, block)
all_engine_s = max(time.monotonic() - start - attach_s, 1e-6)
copied = total_rows() - before
all_limit_s = all_engine_s * import_rows / copied if copied > 0 else float("nan")


def ratio(a, b):
    return a / b if b > 0 else float("nan")


print()
print("Benchmark end-to-end: %d record richiesti, archivio %.1f MB, file di esportazione %.1f MB"
      % (records, archive_mb, os.path.getsize(export_file) / 1048576.0))
print("%-44s %10s %10s %8s %s" % ("misura", "nostro", "rif.", "rapporto", "obiettivo"))
print("%-44s %9.1fs %9.1fs %8.2f %s" % ("(a) export vs mdb-export (stesse tabelle)", export_s, mdbexport_s,
                                        ratio(export_s, mdbexport_s), "<= 1.5"))
print("%-44s %9.1fs %9.1fs %8.2f %s" % ("(b) import %d righe grandi vs EXECUTE BLOCK" % big_rows, big_import_s,
                                        engine_s, ratio(big_import_s, engine_s), "<= 1.3"))
print("%-44s %9.1fs %9.1fs %8.2f %s" % ("(b) import completo vs limite (%d righe)" % import_rows, import_s,
                                        all_limit_s, ratio(import_s, all_limit_s), "<= 1.5"))
print("%-44s %9.1fs  (%d righe copiate in %d tabelle, scalato a %d)" % ("(b) limite misurato", all_engine_s, copied,
                                                                        len(keyed), import_rows))
print("%-44s %8.0fMB %10s %8s %s" % ("(c) picco memoria importatore", import_mb, "", "", "< 200 MB"))
print("%-44s %8.0fMB %8.0fMB %8.2f %s" % ("(c) picco estrattore vs dimensione archivio", export_mb, archive_mb,
                                          ratio(export_mb, archive_mb), "<= 1.5"))
print("%-44s %8.0fMB" % ("(c) picco mdb-export", mdbexport_mb))
