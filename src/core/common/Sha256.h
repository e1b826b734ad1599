#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace velkor {

// SHA-256 (FIPS 180-4), for the manifest of a release: what a checker
// compares to know that a file is the one that was released.
class Sha256 {
public:
    Sha256();
    void Add(std::span<const uint8_t> bytes);
    // The digest of everything added; the object is spent afterwards.
    std::array<uint8_t, 32> Finish();
    // The digest of `bytes` as 64 lowercase hexadecimal digits.
    static std::string Hex(std::span<const uint8_t> bytes);
    static std::string ToHex(const std::array<uint8_t, 32>& digest);

private:
    void Block(const uint8_t* block);
    std::array<uint32_t, 8> h_;
    std::array<uint8_t, 64> buffer_{};
    size_t used_ = 0;
    uint64_t length_ = 0;
};

}  // namespace velkor
