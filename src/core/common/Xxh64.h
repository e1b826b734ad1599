#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace velkor {

// XXH64 (seed 0): a fast 64-bit hash of a file's bytes, to tell whether a
// file still holds what Velkor wrote. Not proof against someone who wants
// a collision (the release manifest uses SHA-256 for that); it reads
// gigabytes a second, so that every save can hash every file it writes.
uint64_t Xxh64(std::span<const uint8_t> bytes);
// The same hash of bytes given piece by piece: a large file is hashed as it
// is read, without holding it whole.
class Xxh64Stream {
public:
    Xxh64Stream();
    void Update(std::span<const uint8_t> bytes);
    uint64_t Digest() const;
    std::string Hex() const;

private:
    uint64_t v_[4];
    uint64_t total_ = 0;
    uint8_t pending_[32];
    size_t pendingSize_ = 0;
};
// The hash as 16 lowercase hexadecimal digits.
std::string Xxh64Hex(std::span<const uint8_t> bytes);

}  // namespace velkor
