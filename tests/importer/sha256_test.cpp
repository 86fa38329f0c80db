// The fingerprints of the restore copy and of the migration record: SHA-256 against the published test vectors, and fed in
// pieces of every size against the digest of the same bytes given at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/sha256.h"

namespace {

std::string Digest(const std::string& bytes) {
  platform::Sha256 digest;
  digest.update(bytes.data(), bytes.size());
  return digest.hexDigest();
}

TEST(Sha256, PublishedVectors) {
  const struct {
    std::string bytes;
    const char* hex;
  } vectors[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& v : vectors) EXPECT_EQ(Digest(v.bytes), v.hex) << v.bytes.size() << " bytes";
}

TEST(Sha256, PiecesGiveTheDigestOfTheWhole) {
  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes += static_cast<char>(i * 37 + 11);
  const std::string whole = Digest(bytes);
  for (std::size_t piece : {1u, 3u, 55u, 56u, 63u, 64u, 65u, 127u, 999u}) {
    platform::Sha256 digest;
    for (std::size_t at = 0; at < bytes.size(); at += piece)
      digest.update(bytes.data() + at, std::min(piece, bytes.size() - at));
    EXPECT_EQ(digest.hexDigest(), whole) << "pieces of " << piece;
  }
}

}  // namespace
