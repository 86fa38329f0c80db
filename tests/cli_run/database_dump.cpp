/*
 * Dumps a Firebird database as comparable text in two isql-fb passes. The first pass runs a
 * catalogue query whose output is itself a script of SELECT statements. The second pass runs that
 * script in list mode with BLOB contents shown. Each BLOB id line is then rewritten, so two
 * databases holding the same data give equal text.
 */
#include "database_dump.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "run_support.h"

namespace cli_test {

namespace {

// Writes one SELECT per table and one per sequence; the catalogue decides the order.
const char kScriptQuery[] =
    "SET HEADING OFF;\n"
    "SELECT CAST('SELECT ''[' || TRIM(r.RDB$RELATION_NAME) || ']'' AS TAB, t.* FROM ' || TRIM(r.RDB$RELATION_NAME) ||"
    " ' t ORDER BY ' || COALESCE("
    "  (SELECT LIST(TRIM(s.RDB$FIELD_NAME), ', ') FROM (SELECT s.RDB$FIELD_NAME FROM RDB$RELATION_CONSTRAINTS c"
    "   JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = c.RDB$INDEX_NAME WHERE c.RDB$RELATION_NAME ="
    "   r.RDB$RELATION_NAME AND c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' ORDER BY s.RDB$FIELD_POSITION) s),"
    "  (SELECT LIST(TRIM(f.RDB$FIELD_NAME), ', ') FROM (SELECT f.RDB$FIELD_NAME FROM RDB$RELATION_FIELDS f"
    "   JOIN RDB$FIELDS d ON d.RDB$FIELD_NAME = f.RDB$FIELD_SOURCE WHERE f.RDB$RELATION_NAME = r.RDB$RELATION_NAME"
    "   AND d.RDB$FIELD_TYPE <> 261 ORDER BY f.RDB$FIELD_POSITION) f)) || ';' AS VARCHAR(8000))"
    " FROM RDB$RELATIONS r WHERE COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0 AND r.RDB$VIEW_BLR IS NULL ORDER BY 1;\n"
    "SELECT 'SELECT ''' || TRIM(RDB$GENERATOR_NAME) || ''' AS SEQ, GEN_ID(' || TRIM(RDB$GENERATOR_NAME) ||"
    " ', 0) AS VAL FROM RDB$DATABASE;' FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1;\n";

// Writes the script to dump-in.sql, sends stdout and stderr together into dump-out.txt and returns
// that file. Both names are fixed, so calls sharing a scratchDir overwrite each other's files and
// must not overlap.
std::string Isql(const std::string& script, const std::string& databaseFile, const std::string& scratchDir) {
  const std::string in = scratchDir + "dump-in.sql", out = scratchDir + "dump-out.txt";
  std::ofstream(in) << script;
  const std::string command = "ISC_USER=MERVO ISC_PASSWORD=qzrtk isql-fb -q -ch UTF8 -i " + Quote(in) + " " +
                              Quote(databaseFile) + " >" + Quote(out) + " 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream file(out, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(file)), {});
  // The output is read before the status check so that the thrown error carries isql-fb's own
  // messages.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("isql-fb failed:\n" + text);
  return text;
}

}  // namespace

std::string DumpDatabase(const std::string& databaseFile, const std::string& scratchDir) {
  const std::string selects = Isql(kScriptQuery, databaseFile, scratchDir);
  // The first pass printed only the generated statements, with headings off, so its output can be
  // run directly as the second script.
  const std::string dump = Isql("SET LIST ON;\nSET BLOB ALL;\n" + selects, databaseFile, scratchDir);
  // A BLOB column shows its id, then its content: the id is the database's own business.
  static const std::regex blobId("^(\\S+ +)[0-9a-f]+:[0-9a-f]+$");
  std::istringstream lines(dump);
  std::string line, result;
  while (std::getline(lines, line)) result += std::regex_replace(line, blobId, "$1<blob>") + "\n";
  return result;
}

}  // namespace cli_test
