/*
 * Turns an export error into a finding when the archive refused a query because a table or field
 * is missing. It reads the name from the engine's message, either the "no such table/column" form
 * or the Italian "non esiste nell'archivio" form. It then looks for the first catalogue section
 * whose legacy query names it, and adds one LegacyArchiveOutdated finding. Any other error returns
 * false, so the caller reports it its own way.
 */
#include "migration_check/check/outdated_archive.h"

#include <cctype>

#include "legacy_archive/archive_error.h"
#include "exportfile/section_catalogue.h"

namespace migration_check {

namespace {

// The cast to unsigned char keeps std::tolower defined for bytes above 127.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The name after `marker` in text, up to a blank, a quote or the end.
std::string NameAfter(const std::string& text, const std::string& marker) {
  const std::size_t at = text.find(marker);
  if (at == std::string::npos) return "";
  // The name runs to a blank or quote, so "no such column: T.C" yields "T.C", split later into
  // table and field.
  std::size_t begin = at + marker.size();
  std::size_t end = begin;
  while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])) && text[end] != '"') ++end;
  std::string name = text.substr(begin, end - begin);
  // "Tabella.Campo" as SQLite may write it.
  return name;
}

bool IsNameCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Whether the query names `name` as a whole word (letter case ignored).
bool QueryNames(const std::string& query, const std::string& name) {
  const std::string q = Lower(query), n = Lower(name);
  // Each hit is tried in turn, so "id" in "valid id" is rejected inside "valid" (preceded by 'l')
  // and accepted at " id".
  for (std::size_t at = q.find(n); at != std::string::npos; at = q.find(n, at + 1)) {
    const bool before = at == 0 || !IsNameCharacter(q[at - 1]);
    const bool after = at + n.size() >= q.size() || !IsNameCharacter(q[at + n.size()]);
    if (before && after) return true;
  }
  return false;
}

// The first table of a query's FROM.
std::string FromTable(const std::string& query) {
  // The offset found in the lowered copy is used on the original, since lowering keeps every
  // character in place.
  const std::size_t from = Lower(query).find(" from ");
  if (from == std::string::npos) return "";
  // Skips the 6 characters of " from " and any "(" or blank, so "FROM (Clienti" yields "Clienti".
  std::size_t begin = from + 6;
  while (begin < query.size() && (query[begin] == '(' || query[begin] == ' ')) ++begin;
  std::size_t end = begin;
  while (end < query.size() && IsNameCharacter(query[end])) ++end;
  return query.substr(begin, end - begin);
}

}  // namespace

bool findOutdatedArchive(std::exception_ptr error, CompanyFindings& findings) {
  std::string message;
  try {
    std::rethrow_exception(error);
  } catch (const legacy_archive::ArchiveError& e) {
    // Only a refused query can mean a missing table or field; other archive errors are not this
    // finding.
    if (e.kind() != legacy_archive::ArchiveError::Kind::QueryRefused) return false;
    message = e.what();
  } catch (...) { return false; }
  std::string table = NameAfter(message, "no such table: ");
  std::string column = NameAfter(message, "no such column: ");
  if (table.empty()) {
    const std::string marker = "La tabella \"";
    const std::size_t at = message.find(marker);
    if (at != std::string::npos && message.find("non esiste nell'archivio") != std::string::npos)
      table = message.substr(at + marker.size(), message.find('"', at + marker.size()) - at - marker.size());
  }
  if (table.empty() && column.empty()) return false;
  // A qualified column names its table, which overrides any table found above.
  if (const std::size_t dot = column.find('.'); dot != std::string::npos) {
    table = column.substr(0, dot);
    column = column.substr(dot + 1);
  }
  std::string section;
  for (const auto& spec : exportfile::catalogue::sections()) {
    // The column is looked up when known, otherwise the table; the first matching section wins.
    if (QueryNames(spec.legacyQuery, column.empty() ? table : column)) {
      section = spec.name;
      if (table.empty()) table = FromTable(spec.legacyQuery);
      break;
    }
  }
  std::string text = column.empty() ? "Nell'archivio manca la tabella \"" + table + "\""
                                    : "Nell'archivio manca il campo \"" + column + "\"" +
                                          (table.empty() ? "" : " della tabella \"" + table + "\"");
  if (!section.empty()) text += " (letto per la sezione " + section + ")";
  text += ": l'archivio è di una versione di Dunvex precedente a quella che la migrazione legge.";
  findings.add(FindingKind::LegacyArchiveOutdated, {"", "", text});
  return true;
}

}  // namespace migration_check
