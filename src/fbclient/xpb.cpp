/*
 * Wraps a Firebird IXpbBuilder of one kind, obtained empty from the utility interface: Tag, Int
 * and String append items, and Length and Buffer read the block built so far. Each call uses a
 * Status of its own.
 */
#include "fbclient/xpb.h"

#include <firebird/Interface.h>

#include "fbclient/engine.h"

namespace fbclient {
namespace engine {

Xpb::Xpb(unsigned kind) {
  Status st;
  builder_.Reset(Util()->getXpbBuilder(&st, kind, nullptr, 0));
}

void Xpb::Tag(unsigned char tag) {
  Status st;
  builder_->insertTag(&st, tag);
}

void Xpb::Int(unsigned char tag, int value) {
  Status st;
  builder_->insertInt(&st, tag, value);
}

void Xpb::String(unsigned char tag, const std::string& value) {
  Status st;
  builder_->insertString(&st, tag, value.c_str());
}

unsigned Xpb::Length() {
  Status st;
  return builder_->getBufferLength(&st);
}

const unsigned char* Xpb::Buffer() {
  Status st;
  return builder_->getBuffer(&st);
}

}  // namespace engine
}  // namespace fbclient
