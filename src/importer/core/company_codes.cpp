/*
 * Reads the company register (every NOME_AZIENDA of AZIENDE, plus that column's declared length
 * and character set from the system tables) and checks a list of UTF-8 codes against those limits
 * and the Kaltro folder. ListedCodesProblem checks each code in turn: file name length, character
 * count, character set, then case-insensitive duplicates. It returns the first problem as Italian
 * text, or "" when every code passes.
 */
#include "importer/core/company_codes.h"

#include <map>
#include <memory>

#include <wx/string.h>

#include "exportfile/text_decoder.h"
#include "mvdb/database_base.h"
#include "mvdb/recordset.h"
#include "mvdb/variant.h"
#include "platform/exclusive_hold.h"
#include "platform/kaltro_installation.h"

namespace importer {

namespace {

// The code points of a UTF-8 text (the index reader hands over valid UTF-8 only; a
// stray byte counts as one character that no single-byte set holds).
std::vector<std::int32_t> CodePoints(const std::string& utf8) {
  std::vector<std::int32_t> points;
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    // The lead byte gives the sequence length: 0x41 gives 1, 0xC3 gives 2 (0xC3 >> 5 is 0x6).
    // Continuation bytes 0x80-0xBF and bytes 0xF8-0xFF give 0.
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > utf8.size()) {
      // 0x110000 lies one past the largest code point, so Encodable refuses it for every character
      // set. Only one byte is skipped, so decoding resumes at the next byte.
      points.push_back(0x110000);
      ++i;
      continue;
    }
    // The lead keeps its payload bits (mask 0x1F, 0x0F or 0x07). For "é", C3 A9 gives 0x03, then
    // (0x03 << 6) | 0x29 = 0xE9.
    std::int32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    points.push_back(cp);
    i += length;
  }
  return points;
}

// True when the character set can store the character. Sets this check does not know
// are trusted with ASCII only.
bool Encodable(const std::string& charset, std::int32_t cp) {
  if (charset == "UTF8" || charset == "UNICODE_FSS" || charset == "NONE" || charset == "OCTETS")
    return cp < 0x110000;
  // A negative result means WIN1252 has no byte for the character.
  if (charset == "WIN1252") return exportfile::codePointToWindows1252(cp) >= 0;
  if (charset == "ISO8859_1") return cp <= 0xFF;
  return cp < 0x80;
}

std::string Quoted(const std::string& code) { return "\"" + code + "\""; }

}  // namespace

CompanyRegister ReadCompanyRegister(MVDB::DatabaseBase& registerDb) {
  CompanyRegister result;
  {
    // The scan stays in its own scope, so this reference is dropped before the column query opens
    // its recordset.
    std::shared_ptr<MVDB::RecordsetBase> scan = registerDb.CreateRecordset(MVDB::FO_RO);
    scan->Open("SELECT NOME_AZIENDA FROM AZIENDE", "", "");
    for (; !scan->IsEOF(); scan->MoveNext()) result.codes.push_back(scan->Field("NOME_AZIENDA").AsString());
    scan->Close();
  }
  result.column = ReadRegisterColumn(registerDb);
  return result;
}

RegisterColumn ReadRegisterColumn(MVDB::DatabaseBase& registerDb) {
  std::shared_ptr<MVDB::RecordsetBase> column = registerDb.CreateRecordset(MVDB::FO_RO);
  // Gives the length in characters when one is declared, otherwise the byte length, and NONE when
  // no character set matches. TRIM strips the blank padding of system-table names.
  column->Open(
      "SELECT COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH) AS CHARACTERS, "
      "TRIM(COALESCE(C.RDB$CHARACTER_SET_NAME, 'NONE')) AS CHARSET "
      "FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
      "LEFT JOIN RDB$CHARACTER_SETS C ON C.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID "
      "WHERE R.RDB$RELATION_NAME = 'AZIENDE' AND R.RDB$FIELD_NAME = 'NOME_AZIENDA'",
      "", "");
  RegisterColumn result;
  // With no row, characters stays 0, so ListedCodesProblem then refuses every non-empty code as
  // too long.
  if (!column->IsEOF()) {
    result.characters = column->Field("CHARACTERS").AsLong();
    result.charset = column->Field("CHARSET").AsString();
  }
  column->Close();
  return result;
}

std::string ListedCodesProblem(const std::vector<std::string>& codes, const std::string& kaltroFolder,
                               const RegisterColumn& column) {
  std::map<wxString, std::string> seen;  // code in lower case -> code as listed
  for (const std::string& code : codes) {
    // Checks the restore file name of the company database, the longest name a code gives rise to.
    const std::string longestName =
        platform::KaltroInstallation::restoreFileOf(platform::KaltroInstallation::companyDatabaseName(code));
    if (!platform::FileNameFits(kaltroFolder, longestName))
      return "il codice azienda " + Quoted(code) + " e' troppo lungo per un nome di archivio";
    const std::vector<std::int32_t> points = CodePoints(code);
    // Counts code points, not bytes: "Città" counts as 5 characters though it takes 6 bytes.
    if (static_cast<std::int64_t>(points.size()) > column.characters) {
      return "il codice azienda " + Quoted(code) + " supera i " + std::to_string(column.characters) +
             " caratteri dell'elenco delle aziende";
    }
    for (std::int32_t cp : points) {
      if (!Encodable(column.charset, cp)) {
        return "il codice azienda " + Quoted(code) + " contiene caratteri che l'elenco delle aziende (set di "
               "caratteri " + column.charset + ") non puo' registrare";
      }
    }
    const wxString folded = wxString::FromUTF8(code).Lower();
    // emplace keeps the first spelling. Given "Rossi" and then "ROSSI", both fold to "rossi", so
    // the stored "Rossi" differs and the message names both codes; an exact repeat gives "compare
    // due volte" instead.
    const auto [other, fresh] = seen.emplace(folded, code);
    if (!fresh) {
      return other->second == code ? "il codice azienda " + Quoted(code) + " compare due volte"
                                   : "i codici azienda " + Quoted(other->second) + " e " + Quoted(code) +
                                         " indicano lo stesso archivio";
    }
  }
  // Also reached for an empty list.
  return "";
}

}  // namespace importer
