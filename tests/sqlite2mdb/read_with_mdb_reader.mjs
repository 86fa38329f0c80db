// Prints every user table of an Access file as mdb-reader reads it, one line per
// row, values separated by tabs: \N for Null, true/false, numbers as JavaScript
// prints them, dates in ISO form, text with \\, \t, \n and \r escaped.
// usage: node read_with_mdb_reader.mjs NODE_MODULES_DIR FILE.mdb
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { join } from "node:path";
import { pathToFileURL } from "node:url";

const [nodeModules, file] = process.argv.slice(2);
const require = createRequire(join(nodeModules, "resolver.js"));
const { default: MDBReader } = await import(pathToFileURL(require.resolve("mdb-reader")).href);

const escape = (s) => s.replace(/\\/g, "\\\\").replace(/\t/g, "\\t").replace(/\n/g, "\\n").replace(/\r/g, "\\r");
const encode = (v) => {
  if (v === null || v === undefined) return "\\N";
  if (v instanceof Date) return v.toISOString();
  if (typeof v === "string") return escape(v);
  return String(v);
};

const reader = new MDBReader(readFileSync(file));
for (const name of reader.getTableNames()) {
  const table = reader.getTable(name);
  const columns = table.getColumnNames();
  console.log(["#table", name, table.rowCount].join("\t"));
  console.log(["#columns", ...table.getColumns().map((c) => `${c.name}:${c.type}`)].join("\t"));
  for (const row of table.getData()) console.log(columns.map((c) => encode(row[c])).join("\t"));
}
