// The input message of a statement, as Statement and ReusableStatement both send it: the
// metadata built by the engine's own builder from the markers the statement describes,
// with the type and length of each value, and where each value and NULL indicator lies in
// the message's buffer. Internal to src/fbclient.
#ifndef FBCLIENT_MESSAGE_H_
#define FBCLIENT_MESSAGE_H_

#include <cstring>
#include <vector>

#include "fbclient/owned.h"
#include "fbclient/timestamp.h"

namespace fbclient {
namespace message {

// One value: its SQL_* type (without the nullable bit) and its length in bytes. A plain
// value gets scale and sub-type 0; the others (a BLOB id, a NULL) keep the marker's.
struct Field {
  unsigned type = 0;
  unsigned length = 0;
  bool plain = true;
};

struct Layout {
  Owned<Firebird::IMessageMetadata> metadata;
  unsigned length = 0;                 // bytes of the whole message
  std::vector<unsigned> offsets;       // of each value
  std::vector<unsigned> null_offsets;  // of each NULL indicator
};

// The layout of a message with one field per marker of `described`, every field nullable.
// Throws Firebird::FbException.
Layout Build(Firebird::IMessageMetadata* described, const std::vector<Field>& fields);

// Values in a message buffer, whatever the alignment of p.
template <class T>
void Store(unsigned char* p, T value) {
  std::memcpy(p, &value, sizeof value);
}

template <class T>
T Load(const unsigned char* p) {
  T value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

// A timestamp in the engine's form (ISC_TIMESTAMP, 8 bytes).
void StoreTimestamp(unsigned char* p, const Timestamp& t);

}  // namespace message
}  // namespace fbclient

#endif  // FBCLIENT_MESSAGE_H_
