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
// The hash as 16 lowercase hexadecimal digits.
std::string Xxh64Hex(std::span<const uint8_t> bytes);

}  // namespace velkor
