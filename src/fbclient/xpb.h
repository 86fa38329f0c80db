// An xpb (DPB, TPB, SPB): a parameter block built by Firebird's own builder, which it
// owns. Internal to src/fbclient.
#ifndef FBCLIENT_XPB_H_
#define FBCLIENT_XPB_H_

#include <string>

#include "fbclient/owned.h"

namespace fbclient {
namespace engine {

class Xpb {
 public:
  explicit Xpb(unsigned kind);  // a kind of Firebird::IXpbBuilder (DPB, TPB, SPB_ATTACH, ...)
  Xpb(const Xpb&) = delete;
  Xpb& operator=(const Xpb&) = delete;
  void Tag(unsigned char tag);
  void Int(unsigned char tag, int value);
  void String(unsigned char tag, const std::string& value);
  unsigned Length();
  const unsigned char* Buffer();

 private:
  Owned<Firebird::IXpbBuilder> builder_;
};

}  // namespace engine
}  // namespace fbclient

#endif  // FBCLIENT_XPB_H_
