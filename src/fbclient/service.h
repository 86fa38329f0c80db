// The Firebird service manager: backup and restore of a database. An empty server name
// means the local (embedded) service manager.
#ifndef FBCLIENT_SERVICE_H_
#define FBCLIENT_SERVICE_H_

#include <string>

#include "fbclient/owned.h"

namespace fbclient {

class Service {
 public:
  Service(std::string server, std::string user, std::string password);
  ~Service();
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  void Connect();
  void Disconnect();
  bool Connected() const { return static_cast<bool>(service_); }

  void StartBackup(const std::string& database, const std::string& backup_file);
  void StartRestore(const std::string& backup_file, const std::string& database,
                    int page_size);
  // Blocks until the running task ends; a task that failed raises its error here.
  void Wait();

 private:
  std::string server_;
  std::string user_;
  std::string password_;
  Owned<Firebird::IService> service_;
};

}  // namespace fbclient

#endif  // FBCLIENT_SERVICE_H_
