/*
 * Checks Sha256 against known digests in two ways: the one-call Hex, and an object fed through Add
 * in uneven pieces and then Finish and ToHex.
 */
#include "common/Sha256.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velkor {
namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// The test vectors of FIPS 180-4 and the padding edges (55, 56 and 64 bytes).
TEST(Sha256, KnownDigestsWholeAndInPieces) {
    struct Case {
        std::string input;
        const char* digest;
    };
    // 55 bytes is the most that fits with its padding in one 64-byte block, 56 forces a second
    // block, and 64 fills a block exactly.
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.size());
        const auto bytes = Bytes(c.input);
        EXPECT_EQ(Sha256::Hex(bytes), c.digest);
        // Fed in uneven pieces, the digest is the same.
        Sha256 pieces;
        // The step goes 1, 4, 13, 40, 24 and on (step*3 % 97 + 1), so pieces are at most 97 bytes
        // and cross block edges at many offsets. The last piece is cut to what is left.
        for (size_t at = 0, step = 1; at < bytes.size(); at += step, step = step * 3 % 97 + 1) {
            pieces.Add(std::span(bytes).subspan(at, std::min(step, bytes.size() - at)));
        }
        EXPECT_EQ(Sha256::ToHex(pieces.Finish()), c.digest);
    }
}

}  // namespace
}  // namespace velkor
