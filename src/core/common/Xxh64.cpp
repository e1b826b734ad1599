/*
 * Computes the XXH64 hash with seed 0, either in one call or piece by piece through Xxh64Stream.
 * Update feeds each whole 32-byte stripe into four accumulator lanes and keeps any remainder in
 * pending_ for the next piece. Digest folds the lanes in only when at least 32 bytes came in, adds
 * the total length, then mixes the buffered tail in 8-, 4- and 1-byte steps before a final
 * avalanche. Digest changes no state, so more Update calls may follow it.
 */
#include "common/Xxh64.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

namespace velkor {

namespace {
constexpr uint64_t kP1 = 0x9E3779B185EBCA87ull;
constexpr uint64_t kP2 = 0xC2B2AE3D27D4EB4Full;
constexpr uint64_t kP3 = 0x165667B19E3779F9ull;
constexpr uint64_t kP4 = 0x85EBCA77C2B2AE63ull;
constexpr uint64_t kP5 = 0x27D4EB2F165667C5ull;

// Every caller passes r between 1 and 31, so neither shift reaches 64 bits.
uint64_t Rotl(uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

// Little-endian reads, whatever the machine: one load where it is
// little-endian, as nearly every machine is.
uint64_t Read64(const uint8_t* p) {
    if constexpr (std::endian::native == std::endian::little) {
        uint64_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}
uint32_t Read32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint64_t Round(uint64_t acc, uint64_t input) {
    acc += input * kP2;
    acc = Rotl(acc, 31);
    return acc * kP1;
}

uint64_t Merge(uint64_t acc, uint64_t value) {
    acc ^= Round(0, value);
    return acc * kP1 + kP4;
}
}  // namespace

// The lane start values for seed 0; 0 - kP1 wraps modulo 2^64, as unsigned arithmetic does.
Xxh64Stream::Xxh64Stream() : v_{kP1 + kP2, kP2, 0, 0 - kP1} {}

void Xxh64Stream::Update(std::span<const uint8_t> bytes) {
    // An empty piece may have no bytes at all to point at.
    if (bytes.empty()) return;
    const uint8_t* p = bytes.data();
    const uint8_t* const end = p + bytes.size();
    total_ += bytes.size();
    // Stripes of 32 bytes go into the four lanes; what is left of a piece
    // waits for the next.
    if (pendingSize_ > 0) {
        // Example: with 20 bytes pending and a 5-byte piece, take is 5, pendingSize_ becomes 25,
        // and the function returns without touching the lanes.
        const size_t take = std::min(sizeof pending_ - pendingSize_, bytes.size());
        std::memcpy(pending_ + pendingSize_, p, take);
        pendingSize_ += take;
        p += take;
        if (pendingSize_ < sizeof pending_) return;
        for (int lane = 0; lane < 4; ++lane)
            v_[lane] = Round(v_[lane], Read64(pending_ + 8 * lane));
        pendingSize_ = 0;
    }
    // The lanes in locals: the loop runs in registers, gigabytes a second.
    uint64_t v1 = v_[0], v2 = v_[1], v3 = v_[2], v4 = v_[3];
    for (; end - p >= 32; p += 32) {
        v1 = Round(v1, Read64(p));
        v2 = Round(v2, Read64(p + 8));
        v3 = Round(v3, Read64(p + 16));
        v4 = Round(v4, Read64(p + 24));
    }
    v_[0] = v1;
    v_[1] = v2;
    v_[2] = v3;
    v_[3] = v4;
    // Fewer than 32 bytes are left once the loop ends, and pendingSize_ is zero at this point, so
    // they become the whole new tail.
    std::memcpy(pending_, p, static_cast<size_t>(end - p));
    pendingSize_ = static_cast<size_t>(end - p);
}

uint64_t Xxh64Stream::Digest() const {
    uint64_t h = 0;
    // total_ counts every byte ever given, so it tells whether any stripe entered the lanes; below
    // 32 the lanes still hold their start values and are left out.
    if (total_ >= 32) {
        h = Rotl(v_[0], 1) + Rotl(v_[1], 7) + Rotl(v_[2], 12) + Rotl(v_[3], 18);
        for (uint64_t v : v_) h = Merge(h, v);
    } else {
        h = kP5;
    }
    h += total_;
    const uint8_t* p = pending_;
    const uint8_t* const end = pending_ + pendingSize_;
    for (; end - p >= 8; p += 8) {
        h ^= Round(0, Read64(p));
        h = Rotl(h, 27) * kP1 + kP4;
    }
    if (end - p >= 4) {
        h ^= static_cast<uint64_t>(Read32(p)) * kP1;
        h = Rotl(h, 23) * kP2 + kP3;
        p += 4;
    }
    for (; p < end; ++p) {
        h ^= *p * kP5;
        h = Rotl(h, 11) * kP1;
    }
    h ^= h >> 33;
    h *= kP2;
    h ^= h >> 29;
    h *= kP3;
    h ^= h >> 32;
    return h;
}

std::string Xxh64Stream::Hex() const {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(Digest()));
    return text;
}

uint64_t Xxh64(std::span<const uint8_t> bytes) {
    Xxh64Stream stream;
    stream.Update(bytes);
    return stream.Digest();
}

std::string Xxh64Hex(std::span<const uint8_t> bytes) {
    Xxh64Stream stream;
    stream.Update(bytes);
    return stream.Hex();
}

}  // namespace velkor
