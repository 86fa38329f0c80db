// SHA-256 of a byte stream, for the fingerprints that let a user prove which archive a
// migration read and that a saved copy is the one that was taken. Streaming: a file of
// any size is hashed in fixed memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class Sha256 {
 public:
  Sha256();

  void update(const void* data, std::size_t size);
  void update(std::string_view bytes) { update(bytes.data(), bytes.size()); }

  // The digest as 64 lower-case hexadecimal digits. Ends the hash: call once.
  std::string hexDigest();

 private:
  void compress(const std::uint8_t* block);

  std::array<std::uint32_t, 8> state_;
  std::array<std::uint8_t, 64> buffer_{};
  std::size_t buffered_ = 0;
  std::uint64_t totalBytes_ = 0;
};

// The SHA-256 of a whole file, read in chunks. Throws std::runtime_error (Italian text
// naming the file) when it cannot be opened or read.
std::string sha256OfFile(const std::string& path);

}  // namespace platform
