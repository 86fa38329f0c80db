/*
 * Builds a statement's input-message layout with the engine's metadata builder, and writes
 * timestamps into a message buffer.
 */
#include "fbclient/message.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include "fbclient/engine.h"

namespace fbclient {
namespace message {

Layout Build(Firebird::IMessageMetadata* described, const std::vector<Field>& fields) {
  engine::Status st;
  Owned<Firebird::IMetadataBuilder> builder(described->getBuilder(&st));
  for (unsigned i = 0; i < fields.size(); ++i) {
    // OR-ing 1 sets the nullable bit, so every field gets a NULL indicator.
    builder->setType(&st, i, fields[i].type | 1u);
    builder->setLength(&st, i, fields[i].length);
    if (fields[i].plain) {
      builder->setScale(&st, i, 0);
      builder->setSubType(&st, i, 0);
    }
  }
  Layout layout;
  layout.metadata.Reset(builder->getMetadata(&st));
  // The builder is released once it has produced the metadata; the layout keeps only the metadata.
  builder.Reset();
  layout.length = layout.metadata->getMessageLength(&st);
  layout.offsets.resize(fields.size());
  layout.null_offsets.resize(fields.size());
  for (unsigned i = 0; i < fields.size(); ++i) {
    layout.offsets[i] = layout.metadata->getOffset(&st, i);
    layout.null_offsets[i] = layout.metadata->getNullOffset(&st, i);
  }
  return layout;
}

void StoreTimestamp(unsigned char* p, const Timestamp& t) {
  ISC_TIMESTAMP ts;
  // Date and time go through the engine's encoders, then are copied into the buffer at any
  // alignment.
  ts.timestamp_date = engine::Util()->encodeDate(t.year, t.month, t.day);
  ts.timestamp_time = engine::Util()->encodeTime(t.hours, t.minutes, t.seconds, t.tenthousandths);
  Store<ISC_TIMESTAMP>(p, ts);
}

}  // namespace message
}  // namespace fbclient
