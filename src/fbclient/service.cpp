/*
 * Connects to the Firebird service manager, starts a backup or a restore on it and waits for the
 * running task to end. Connect must come first: each Start method and Wait throws LogicException
 * while no service handle is held. Engine errors from every call are turned into library
 * exceptions through engine::Raise.
 */
#include "fbclient/service.h"

#include <ibase.h>

#include <utility>
#include <vector>

#include "fbclient/engine.h"
#include "fbclient/exceptions.h"
#include "fbclient/xpb.h"

namespace fbclient {

Service::Service(std::string server, std::string user, std::string password)
    : server_(std::move(server)), user_(std::move(user)), password_(std::move(password)) {}

Service::~Service() = default;

void Service::Connect() {
  // Calling Connect again while connected does nothing, so the attachment is never duplicated.
  if (service_) return;
  // An empty server name attaches to the local service manager; otherwise the name is prefixed
  // with the server and a colon.
  const std::string name = server_.empty() ? "service_mgr" : server_ + ":service_mgr";
  try {
    engine::Xpb spb(Firebird::IXpbBuilder::SPB_ATTACH);
    // User name and password are sent only when non-empty.
    if (!user_.empty()) spb.String(isc_spb_user_name, user_);
    if (!password_.empty()) spb.String(isc_spb_password, password_);
    // The database and backup file names of every task of this attachment are UTF-8.
    spb.Tag(isc_spb_utf8_filename);
    engine::Status st;
    service_.Reset(engine::Provider()->attachServiceManager(&st, name.c_str(), spb.Length(),
                                                            spb.Buffer()));
  } catch (const Firebird::FbException& e) {
    engine::Raise(e, "Service::Connect", "Connection to the service manager failed.");
  }
}

void Service::Disconnect() {
  if (!service_) return;
  try {
    engine::Status st;
    service_->detach(&st);
    // Marked ended only after detach succeeds; if detach throws, the handle is kept.
    service_.Ended();
  } catch (const Firebird::FbException& e) {
    engine::Raise(e, "Service::Disconnect", "Disconnection from the service manager failed.");
  }
}

void Service::StartBackup(const std::string& database, const std::string& backup_file) {
  if (!service_) throw LogicException("Service::StartBackup", "Service not connected.");
  try {
    engine::Xpb spb(Firebird::IXpbBuilder::SPB_START);
    spb.Tag(isc_action_svc_backup);
    spb.String(isc_spb_dbname, database);
    spb.String(isc_spb_bkp_file, backup_file);
    engine::Status st;
    service_->start(&st, spb.Length(), spb.Buffer());
  } catch (const Firebird::FbException& e) {
    engine::Raise(e, "Service::StartBackup", "The backup could not start.");
  }
}

void Service::StartRestore(const std::string& backup_file, const std::string& database,
                           int page_size) {
  // The task is started on the engine and this returns at once; Wait is what blocks until it ends.
  if (!service_)
    throw LogicException("Service::StartRestore", "Service not connected.");
  try {
    engine::Xpb spb(Firebird::IXpbBuilder::SPB_START);
    spb.Tag(isc_action_svc_restore);
    spb.String(isc_spb_bkp_file, backup_file);
    spb.String(isc_spb_dbname, database);
    // A page size of zero or less is left out, so the engine picks it.
    if (page_size > 0) spb.Int(isc_spb_res_page_size, page_size);
    // The restore creates the database rather than replacing an existing one.
    spb.Int(isc_spb_options, isc_spb_res_create);
    engine::Status st;
    service_->start(&st, spb.Length(), spb.Buffer());
  } catch (const Firebird::FbException& e) {
    engine::Raise(e, "Service::StartRestore", "The restore could not start.");
  }
}

void Service::Wait() {
  if (!service_) throw LogicException("Service::Wait", "Service not connected.");
  // Each query blocks until a line of output is available, or until the end of a task that
  // writes none; an empty line means the task has ended.
  const unsigned char items[] = {isc_info_svc_line};
  std::vector<unsigned char> answer(1024);
  try {
    engine::Status st;
    for (;;) {
      service_->query(&st, 0, nullptr, sizeof items, items,
                      static_cast<unsigned>(answer.size()), answer.data());
      // An answer that does not start with the line tag is taken as the end of the task.
      if (answer[0] != isc_info_svc_line) return;
      // The line length is a 2-byte little-endian integer right after the tag; the text of the
      // line is not read, so output is only drained.
      short length = static_cast<short>(isc_portable_integer(answer.data() + 1, 2));
      if (length == 0) return;
    }
  } catch (const Firebird::FbException& e) {
    engine::Raise(e, "Service::Wait", "The service task failed.");
  }
}

}  // namespace fbclient
