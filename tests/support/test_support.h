// Setup shared by the suites that work on real files: a private folder, a legacy archive
// written from SQL by sqlite2mdb, a Kaltro database made by kaltro-dev-install, and a
// connection to it with the login kaltro-dev-install gave it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "mvdb/database_base.h"
#include "database_login.h"
#include "temp_folder.h"

namespace test_support {

// The value of an environment variable ctest sets (PROJECT_SOURCE_DIR, PROJECT_BINARY_DIR);
// throws when it is missing.
std::string environment(const char* name);

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

// An Access archive at mdbPath: the legacy development schema, then extraSql, written by
// sqlite2mdb from a throw-away SQLite file next to it.
void writeArchive(const std::string& mdbPath, const std::string& extraSql);

// Makes folder/Kaltro.fdb with kaltro-dev-install (its default archive version when
// archiveVersion is 0); returns its path.
std::string installKaltro(const std::string& folder, int archiveVersion = 0);

std::shared_ptr<MVDB::DatabaseBase> connect(const std::string& databaseFile);

// How rows() shows a text: without its trailing blanks, or as the database gives it.
enum class Texts { Trimmed, AsStored };

// The columns of every row of the table, each row as its values joined by "|": NULL is
// "<NULL>", numbers in their shortest form (up to 15 significant digits), timestamps as
// yyyy-mm-dd. A column may be "expression AS NAME"; it is read back by NAME.
std::vector<std::string> rows(const std::string& databaseFile, const std::string& table,
                              const std::vector<std::string>& columns, const std::string& orderBy, Texts texts);

// Runs sql in its own transaction.
void execute(const std::string& databaseFile, const std::string& sql);

// The end-of-memo marker as it stands in the file (pound sign as the byte 0xA3).
std::string endOfMemoMarker();

}  // namespace test_support
