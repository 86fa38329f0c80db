// The company codes of a multi-company index, checked as a whole against what they are
// about to become: a file name in the Kaltro folder ("Kaltro_" + code + ".fdb", and the
// files made beside it while it is restored or imported) and a value of the register
// column NOME_AZIENDA. Provisioning is destructive, so every check runs before the first
// registered company is deleted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace MVDB {
class DatabaseBase;
}

namespace importer {

// The register column that stores a code.
struct RegisterColumn {
  std::int32_t characters = 0;  // declared length in characters
  std::string charset;          // character set name, as the engine calls it ("UTF8", "WIN1252", ...)
};

// NOME_AZIENDA of table AZIENDE, from the register's system tables.
RegisterColumn ReadRegisterColumn(MVDB::DatabaseBase& registerDb);

// What the register holds: the code of every company (NOME_AZIENDA of every AZIENDE
// row, in the engine's order) and the column that stores them.
struct CompanyRegister {
  std::vector<std::string> codes;
  RegisterColumn column;
};
CompanyRegister ReadCompanyRegister(MVDB::DatabaseBase& registerDb);

// Why these listed codes (UTF-8) cannot all become companies, or "" when they can: a code
// whose longest file name does not fit in the folder, longer than the column, holding a
// character the column's character set lacks, or equal to another code of the list
// (letter case aside: on the users' file systems "Rossi" and "ROSSI" name one file).
std::string ListedCodesProblem(const std::vector<std::string>& codes, const std::string& kaltroFolder,
                               const RegisterColumn& column);

}  // namespace importer
