#include "fbclient/database.h"

#include <ibase.h>

#include <utility>

#include "fbclient/engine.h"
#include "fbclient/exceptions.h"
#include "fbclient/xpb.h"

namespace fbclient {

namespace {

// The password goes into the attachment parameters only; it never reaches an error text.
void FillDpb(engine::Xpb& dpb, const std::string& user, const std::string& password,
             const std::string& role, const std::string& charset) {
  if (!user.empty()) dpb.String(isc_dpb_user_name, user);
  if (!password.empty()) dpb.String(isc_dpb_password, password);
  if (!role.empty()) dpb.String(isc_dpb_sql_role_name, role);
  if (!charset.empty()) dpb.String(isc_dpb_lc_ctype, charset);
  // Paths are UTF-8 throughout the program. Without this flag the client would take the
  // file name for text of the system code page (the ANSI page on Windows), and a folder
  // such as "Società" would not be found or not be accepted.
  dpb.Tag(isc_dpb_utf8_filename);
}

}  // namespace

Database::Database(std::string server, std::string path, std::string user, std::string password,
                   std::string role, std::string charset, std::string /*create_params*/)
    : server_(std::move(server)),
      path_(std::move(path)),
      user_(std::move(user)),
      password_(std::move(password)),
      role_(std::move(role)),
      charset_(std::move(charset)) {}

Database::~Database() = default;

std::string Database::ConnectionString() const {
  return server_.empty() ? path_ : server_ + ":" + path_;
}

void Database::Connect() {
  if (attachment_) return;
  try {
    engine::Xpb dpb(Firebird::IXpbBuilder::DPB);
    FillDpb(dpb, user_, password_, role_, charset_);
    engine::Status st;
    attachment_.Reset(engine::Provider()->attachDatabase(&st, ConnectionString().c_str(),
                                                         dpb.Length(), dpb.Buffer()));
  } catch (const Firebird::FbException& e) {
    engine::Raise(e, "Database::Connect", "Connection to " + ConnectionString() + " failed.");
  }
}

void Database::Create(int page_size) {
  if (attachment_) throw LogicException("Database::Create", "Database is connected.");
  try {
    engine::Xpb dpb(Firebird::IXpbBuilder::DPB);
    FillDpb(dpb, user_, password_, role_, charset_);
    dpb.Int(isc_dpb_sql_dialect, 3);
    dpb.Int(isc_dpb_page_size, page_size);
    engine::Status st;
    attachment_.Reset(engine::Provider()->createDatabase(&st, ConnectionString().c_str(),
                                                         dpb.Length(), dpb.Buffer()));
  } catch (const Firebird::FbException& e) {
    engine::Raise(e, "Database::Create", "Creation of " + ConnectionString() + " failed.");
  }
}

void Database::Disconnect() {
  if (!attachment_) return;
  try {
    engine::Status st;
    attachment_->detach(&st);
    attachment_.Ended();
  } catch (const Firebird::FbException& e) {
    engine::Raise(e, "Database::Disconnect", "Disconnection failed.");
  }
}

Firebird::IAttachment* Database::Handle() const {
  if (!attachment_) throw LogicException("Database::Handle", "Database is not connected.");
  return attachment_.Get();
}

}  // namespace fbclient
