// One Firebird database attachment. An empty server name means a local path (served by the
// embedded engine when no server is running); otherwise "server:path".
#ifndef FBCLIENT_DATABASE_H_
#define FBCLIENT_DATABASE_H_

#include <string>

#include "fbclient/owned.h"

namespace fbclient {

class Database {
 public:
  Database(std::string server, std::string path, std::string user, std::string password,
           std::string role = "", std::string charset = "", std::string create_params = "");
  ~Database();  // detaches if still attached
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  void Connect();
  // Creates the database file (dialect 3) and stays attached to it.
  void Create(int page_size = 8192);
  void Disconnect();
  bool Connected() const { return static_cast<bool>(attachment_); }

  const std::string& Server() const { return server_; }
  const std::string& Path() const { return path_; }
  const std::string& User() const { return user_; }

  Firebird::IAttachment* Handle() const;  // LogicException when not attached

 private:
  std::string ConnectionString() const;

  std::string server_;
  std::string path_;
  std::string user_;
  std::string password_;
  std::string role_;
  std::string charset_;
  Owned<Firebird::IAttachment> attachment_;
};

}  // namespace fbclient

#endif  // FBCLIENT_DATABASE_H_
