// SHA-256 (FIPS 180-4) of a stream of bytes, for the fingerprints of the restore copy.
//
//   importa::Sha256 digest;
//   digest.add(data, size);      // as many times as needed
//   std::string hex = digest.hex();  // 64 lower-case hex digits; ends the digest
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace importa {

class Sha256 {
 public:
  Sha256();
  void add(const void* data, std::size_t size);
  // The digest of everything added, in lower-case hex. The object is spent afterwards.
  std::string hex();

 private:
  void block(const std::uint8_t* data);

  std::array<std::uint32_t, 8> state_;
  std::array<std::uint8_t, 64> pending_{};
  std::size_t pendingSize_ = 0;
  std::uint64_t totalBytes_ = 0;
};

}  // namespace importa
