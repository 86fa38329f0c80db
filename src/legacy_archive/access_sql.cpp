/*
 * Rewrites Access SQL for SQLite in one left-to-right scan, choosing by the first character of
 * each token. String literals are consumed whole first, so nothing inside them is rewritten or
 * taken for a name. Every bare word and bracketed name is also collected into identifiers, which
 * Archive::openQuery passes to the store so that it loads only the tables the query mentions.
 */
#include "legacy_archive/access_sql.h"

#include <cctype>
#include <cstdio>
#include <sstream>

#include "legacy_archive/archive_error.h"
#include "legacy_archive/stored_value.h"

namespace legacy_archive {
namespace {

[[noreturn]] void refuse(const std::string& why) {
  throw ArchiveError(ArchiveError::Kind::QueryRefused, "Query non valida: " + why);
}

bool isIdentStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool isIdentChar(unsigned char c) { return std::isalnum(c) || c == '_' || c >= 0x80; }

// True only when a matches all of b, ignoring ASCII case. For example, "True" matches "true" but
// "Trueness" does not.
bool equalsNoCase(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return i == a.size() && b[i] == 0;
}

// Access writes date literals in US order (#12/31/2004#) or ISO order (#2004-12-31#), with
// an optional time; the stored form is a day number, so the literal becomes one.
std::string dateLiteralToDays(const std::string& body) {
  exportfile::LegacyDate d;
  int a = 0, b = 0, c = 0, consumed = 0;
  const char* s = body.c_str();
  // ISO order is tried first. "12/31/2004" fails it at the slash and falls through to US order. %n
  // stores how many characters the date used.
  if (std::sscanf(s, " %d-%d-%d%n", &a, &b, &c, &consumed) == 3) {
    d.year = a, d.month = b, d.day = c;
  } else if (std::sscanf(s, " %d/%d/%d%n", &a, &b, &c, &consumed) == 3) {
    d.month = a, d.day = b, d.year = c;
  } else {
    refuse("data non valida #" + body + "#");
  }
  int h = 0, m = 0, sec = 0, more = 0;
  // %n after the minutes and again after the seconds leaves more at the end of whichever part was
  // read. %n is not counted as a field, so fields is 2 for "10:30" and 3 for "10:30:15".
  int fields = std::sscanf(s + consumed, " %d:%d%n:%d%n", &h, &m, &more, &sec, &more);
  if (fields >= 2) {
    d.hour = h, d.minute = m, d.second = fields == 3 ? sec : 0;
    consumed += more;
  }
  for (const char* rest = s + consumed; *rest; ++rest)
    if (!std::isspace(static_cast<unsigned char>(*rest))) refuse("data non valida #" + body + "#");
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31 || d.hour > 23 || d.minute > 59 || d.second > 59)
    refuse("data non valida #" + body + "#");
  char buf[40];
  // %.17g prints enough digits for the double to read back exactly.
  std::snprintf(buf, sizeof buf, "%.17g", accessDaysFromDate(d));
  return buf;
}

}  // namespace

TranslatedSql translateAccessSql(const std::string& in) {
  TranslatedSql out;
  std::string& sql = out.sql;
  sql.reserve(in.size() + 16);
  std::size_t i = 0;
  const std::size_t n = in.size();
  while (i < n) {
    unsigned char c = in[i];
    if (c == '\'' || c == '"') {
      // A string literal; a doubled quote inside is the quote itself.
      std::string body;
      std::size_t j = i + 1;
      for (;;) {
        if (j >= n) refuse("stringa non terminata");
        // Only the quote kind that opened the literal ends it; the other kind is plain text
        // inside.
        if (in[j] == static_cast<char>(c)) {
          if (j + 1 < n && in[j + 1] == static_cast<char>(c)) {
            body += in[j];
            j += 2;
            continue;
          }
          break;
        }
        body += in[j++];
      }
      // The body is written back single-quoted, with each ' doubled: "it's" becomes 'it''s'.
      sql += '\'';
      for (char ch : body) {
        if (ch == '\'') sql += '\'';
        sql += ch;
      }
      sql += '\'';
      i = j + 1;
    } else if (c == '[') {
      std::size_t close = in.find(']', i + 1);
      if (close == std::string::npos) refuse("nome tra parentesi quadre non terminato");
      // The name is recorded without its brackets, while the brackets stay in the SQL for SQLite.
      out.identifiers.push_back(in.substr(i + 1, close - i - 1));
      sql.append(in, i, close - i + 1);
      i = close + 1;
    } else if (c == '#') {
      std::size_t close = in.find('#', i + 1);
      if (close == std::string::npos) refuse("data non terminata");
      sql += dateLiteralToDays(in.substr(i + 1, close - i - 1));
      i = close + 1;
    } else if (c == '&') {
      sql += "||";
      ++i;
    } else if (std::isdigit(c)) {
      // Numbers pass whole, so that 1e5 or 12abc are never split into a name.
      std::size_t j = i;
      while (j < n && (isIdentChar(in[j]) || in[j] == '.')) ++j;
      sql.append(in, i, j - i);
      i = j;
    } else if (isIdentStart(c)) {
      std::size_t j = i;
      while (j < n && isIdentChar(in[j])) ++j;
      std::string word = in.substr(i, j - i);
      if (equalsNoCase(word, "true")) {
        sql += "-1";
      } else if (equalsNoCase(word, "false")) {
        sql += "0";
      } else {
        // Keywords such as SELECT are recorded too; loadTablesNamed skips any word that is not a
        // table.
        out.identifiers.push_back(word);
        sql += word;
      }
      i = j;
    } else {
      sql += static_cast<char>(c);
      ++i;
    }
  }
  return out;
}

}  // namespace legacy_archive
