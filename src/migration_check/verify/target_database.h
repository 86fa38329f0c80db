// A Kaltro database opened for reading only. The user's file is never attached (an
// attachment rewrites its header and inventory pages, and one in a read-only folder
// fails): it is copied into the caller's private folder (private_copy.h) and the copy is
// attached by the embedded engine of this process, with the login of the Kaltro
// configuration store, in one read-only snapshot transaction; the copy is removed when
// the object ends. The reconciliation reads every table through it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "importer/core/connection_settings.h"
#include "migration_check/common/compared_value.h"

namespace fbclient {
class Database;
class Transaction;
}  // namespace fbclient

namespace migration_check {

// What the reconciliation needs to know of a target column.
struct TargetColumn {
  ComparedValue::Kind kind = ComparedValue::Kind::Text;  // what its values are read as
  bool fixedLength = false;  // CHAR: the engine pads the value with blanks, trimmed on reading
  bool hasDefault = false;   // a row the import left it unset in may hold the default
};

// How a selected value is read.
struct ReadAs {
  ComparedValue::Kind kind = ComparedValue::Kind::Text;
  bool trimBlanks = false;  // a CHAR column: the blanks the engine pads it with are not data
};

class TargetDatabase {
 public:
  // Copies databaseFile into scratchFolder (a private folder, with its trailing
  // separator) and attaches the copy. Throws PrivateCopyError when the copy cannot be
  // made, fbclient exceptions when it cannot be attached.
  TargetDatabase(const std::string& databaseFile, const std::string& scratchFolder);
  // Attaches databaseFile itself, for a caller that has just written it and holds it
  // (see VerifyRequest::readTargetInPlace); nothing is copied or removed.
  static std::unique_ptr<TargetDatabase> inPlace(const std::string& databaseFile);
  // The same with the login given, for a thread other than the one that read it from the
  // configuration store.
  static std::unique_ptr<TargetDatabase> inPlace(const std::string& databaseFile,
                                                 const importer::ConnectionSettings& login);
  ~TargetDatabase();
  TargetDatabase(const TargetDatabase&) = delete;
  TargetDatabase& operator=(const TargetDatabase&) = delete;

  const std::string& file() const { return file_; }

  // Another attachment to this object's private copy, with a snapshot transaction of its
  // own, for a second thread to read other tables beside this one: nobody writes the copy,
  // so both snapshots hold the same rows. The copy stays this object's, which must
  // outlive the reader.
  std::unique_ptr<TargetDatabase> secondReader() const;

  // MVER00.VERSIONE_ARCHIVI, which gates the import's constant columns.
  std::int32_t archiveVersion();
  // The column of a table, from the system tables; nullptr when the table lacks it.
  const TargetColumn* column(const std::string& table, const std::string& column);
  // Runs "SELECT <expressions> FROM <from>" and hands every row's values over, each read
  // as `readAs` says (text blobs read whole).
  void select(const std::vector<std::string>& expressions, const std::string& from, const std::vector<ReadAs>& readAs,
              const std::function<void(const std::vector<ComparedValue>&)>& row);
  // A single integer (COUNT(*) and the like).
  std::int64_t scalar(const std::string& sql);

 private:
  // Attaches `attached` (databaseFile or another object's copy of it), which stays.
  TargetDatabase(std::string databaseFile, std::string attached, const importer::ConnectionSettings& login);
  void attach(const importer::ConnectionSettings& login);
  void loadColumns();

  std::string file_;
  std::string copy_;  // the file attached: the private copy, or databaseFile read in place
  bool ownsCopy_ = true;  // whether copy_ is removed with this object
  std::unique_ptr<fbclient::Database> database_;
  std::unique_ptr<fbclient::Transaction> transaction_;
  bool columnsLoaded_ = false;
  std::map<std::string, std::map<std::string, TargetColumn>> columns_;
};

}  // namespace migration_check
