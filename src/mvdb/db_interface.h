// The cursor behind a recordset: it runs the SELECT, reads columns into Variants and writes
// rows back through INSERT, UPDATE and DELETE texts it builds itself.
#ifndef MVDB_DB_INTERFACE_H_
#define MVDB_DB_INTERFACE_H_

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "mvdb/parameters.h"
#include "mvdb/variant.h"

namespace fbclient {
class Statement;
class Transaction;
}  // namespace fbclient

namespace MVDB {

class DatabaseFirebird;

using RowBuffer = std::vector<Variant>;

class DbInterfaceBase {
 public:
  virtual ~DbInterfaceBase() = default;
  virtual void Open(int type, const std::string& sql, std::shared_ptr<ParametersImpl> parameters,
                    const std::string& table_name, const std::string& primary_key_name) = 0;
  virtual void Close() = 0;
  virtual bool MoveNext() = 0;
  virtual Variant& ReadField(const std::string& column_name) = 0;
  virtual int ColumnIndex(const std::string& column_name) = 0;
  virtual bool IsEOF() = 0;
  virtual bool IsBOF() = 0;
  virtual bool IsOpen() = 0;
  virtual int ColumnCount() = 0;
  virtual void ReadRow(RowBuffer& row) = 0;
  virtual std::string BuildInsertSQL(RowBuffer& row) = 0;
  virtual std::string BuildUpdateSQL(RowBuffer& row) = 0;
  virtual void InsertRow(RowBuffer& row) = 0;
  virtual void UpdateRow(RowBuffer& row) = 0;
  virtual void DeleteRow(RowBuffer& row) = 0;
};

class DbInterfaceFirebird : public DbInterfaceBase {
 public:
  explicit DbInterfaceFirebird(DatabaseFirebird* database);
  ~DbInterfaceFirebird() override;

  void Open(int type, const std::string& sql, std::shared_ptr<ParametersImpl> parameters,
            const std::string& table_name, const std::string& primary_key_name) override;
  void Close() override;
  bool MoveNext() override;
  Variant& ReadField(const std::string& column_name) override;
  int ColumnIndex(const std::string& column_name) override;
  bool IsEOF() override { return eof_; }
  bool IsBOF() override { return bof_; }
  bool IsOpen() override { return open_; }
  int ColumnCount() override;
  void ReadRow(RowBuffer& row) override;
  std::string BuildInsertSQL(RowBuffer& row) override;
  std::string BuildUpdateSQL(RowBuffer& row) override;
  void InsertRow(RowBuffer& row) override;
  void UpdateRow(RowBuffer& row) override;
  void DeleteRow(RowBuffer& row) override;

  // kind: 'I', 'U' or 'D'. Runs the row's write now, as a statement prepared once per
  // shape; a failure reports the literal text the row's write stands for.
  void WriteNow(char kind, RowBuffer& row);

 private:
  void ReadColumn(int column, Variant& value);
  // An insert waits in the deferral when there is one (deferred_writes.h); any other write
  // first sends the waiting ones, then runs.
  void RunWrite(char kind, RowBuffer& row);
  std::string LiteralText(char kind, RowBuffer& row);

  std::shared_ptr<fbclient::Transaction> transaction_;
  std::unique_ptr<fbclient::Statement> statement_;
  DatabaseFirebird* database_;
  bool eof_ = true;
  bool bof_ = true;
  Variant field_;
  std::string table_name_;
  std::string primary_key_name_;
  int primary_key_column_ = 0;  // 1-based
  bool open_ = false;
  std::vector<std::string> column_names_;  // as the engine reports them, for the SQL texts
  // Parameterised texts of the writes already run, by kind and the kind of each value.
  std::unordered_map<std::string, std::string> write_texts_;
};

}  // namespace MVDB

#endif  // MVDB_DB_INTERFACE_H_
