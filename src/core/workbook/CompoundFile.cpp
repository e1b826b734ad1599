/*
 * Writes and reads compound files, the sector-based container of named streams. WriteCompoundFile
 * lays every stream into one buffer: streams of 4096 bytes or more take whole 512-byte sectors
 * chained in the allocation table, smaller ones are packed into 64-byte mini sectors inside the
 * root entry's mini stream; the mini allocation table, the directory, the allocation table and its
 * DIFAT sectors follow, and the header is filled in last. ReadCompoundFile walks the same
 * structures back, checking each chain for loops and for sectors outside the file, and returns the
 * bytes of every stream entry with its name.
 */
#include "workbook/CompoundFile.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "common/Bytes.h"

namespace velkor {

namespace {

// Chain markers kept in allocation-table entries: kFree for an unused sector, kEnd for the last
// sector of a chain, kFatSect and kDifSect for sectors holding the allocation table and the DIFAT.
constexpr uint32_t kFree = 0xFFFFFFFF;
constexpr uint32_t kEnd = 0xFFFFFFFE;
constexpr uint32_t kFatSect = 0xFFFFFFFD;
constexpr uint32_t kDifSect = 0xFFFFFFFC;
constexpr uint32_t kNoStream = 0xFFFFFFFF;
constexpr size_t kSector = 512;
constexpr size_t kMini = 64;
// Streams shorter than this go into mini sectors; the same value is written to the header and the
// reader takes its cutoff from there.
constexpr size_t kCutoff = 4096;
constexpr uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// Whole units needed for a byte count, rounded up: 100 bytes in 64-byte units gives 2.
size_t Sectors(size_t bytes, size_t unit) { return (bytes + unit - 1) / unit; }

// Directory order: shorter names first, then by upper-cased code units.
bool NameLess(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) return a.size() < b.size();
    for (size_t i = 0; i < a.size(); ++i) {
        const char16_t x = (a[i] >= u'a' && a[i] <= u'z') ? a[i] - 32 : a[i];
        const char16_t y = (b[i] >= u'a' && b[i] <= u'z') ? b[i] - 32 : b[i];
        if (x != y) return x < y;
    }
    return false;
}

// A directory entry as it is written: its name, kind, the left, right and child links of the tree,
// and its first sector and size.
struct DirEntry {
    std::u16string name;
    uint8_t type = 2;  // 1 storage, 2 stream, 5 root
    uint32_t left = kNoStream, right = kNoStream, child = kNoStream;
    uint32_t start = kEnd;
    uint32_t size = 0;
};

// A balanced binary tree over the sorted entries [lo, hi); returns its root.
uint32_t BuildTree(std::vector<DirEntry>& entries, const std::vector<uint32_t>& sorted, size_t lo,
                   size_t hi) {
    // The middle entry of each range becomes the subtree's root, so a tree of n entries is about
    // log2(n) deep.
    if (lo >= hi) return kNoStream;
    const size_t mid = (lo + hi) / 2;
    DirEntry& e = entries[sorted[mid]];
    e.left = BuildTree(entries, sorted, lo, mid);
    e.right = BuildTree(entries, sorted, mid + 1, hi);
    return sorted[mid];
}

void PutEntry(std::vector<uint8_t>& out, const DirEntry* e) {
    uint8_t b[128] = {};
    if (e) {
        // At most 31 code units fit in the 64-byte name field with room left for the terminator.
        const size_t n = std::min<size_t>(e->name.size(), 31);
        for (size_t i = 0; i < n; ++i) PutU16LE(b + 2 * i, e->name[i]);
        // The name length is in bytes with the terminator: 8 units give 18.
        PutU16LE(b + 64, static_cast<uint16_t>((n + 1) * 2));
        b[66] = e->type;
        b[67] = 1;  // black
        PutU32LE(b + 68, e->left);
        PutU32LE(b + 72, e->right);
        PutU32LE(b + 76, e->child);
        PutU32LE(b + 116, e->start);
        PutU32LE(b + 120, e->size);
    } else {
        PutU32LE(b + 68, kNoStream);
        PutU32LE(b + 72, kNoStream);
        PutU32LE(b + 76, kNoStream);
    }
    out.insert(out.end(), b, b + 128);
}

}  // namespace

std::vector<uint8_t> WriteCompoundFile(const std::vector<CompoundStream>& streams) {
    std::vector<CompoundPieces> pieces(streams.size());
    for (size_t i = 0; i < streams.size(); ++i) {
        pieces[i].name = streams[i].name;
        pieces[i].pieces.emplace_back(streams[i].data);
    }
    return WriteCompoundFile(pieces);
}

std::vector<uint8_t> WriteCompoundFile(const std::vector<CompoundPieces>& streams) {
    const auto sizeOf = [](const CompoundPieces& st) {
        size_t n = 0;
        for (const auto& piece : st.pieces) n += piece.size();
        return n;
    };
    std::vector<DirEntry> entries(1 + streams.size());
    entries[0].name = u"Root Entry";
    entries[0].type = 5;

    // Big streams take whole sectors; small ones share the mini stream. The
    // file is built in one buffer: the header sector, then sector 0 onwards,
    // so that a stream of many megabytes is copied once.
    size_t total = kSector;
    // A rough upper bound for the buffer: each stream's whole sectors plus two, so growing it
    // rarely copies a large stream again.
    for (const auto& st : streams) total += (sizeOf(st) / kSector + 2) * kSector;
    std::vector<uint8_t> sectors(kSector,
                                 0);  // the header, then the data sectors and the mini container
    sectors.reserve(total + total / 64 + 4 * kSector);
    const auto padTo = [&](size_t sectorCount) {
        sectors.resize(kSector + sectorCount * kSector, 0);
    };
    std::vector<uint32_t> fat;
    std::vector<uint8_t> mini;
    std::vector<uint32_t> miniFat;
    const auto chain = [](std::vector<uint32_t>& table, size_t first, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            table.push_back(i + 1 < count ? static_cast<uint32_t>(first + i + 1) : kEnd);
        }
    };
    // Each stream's bytes are appended straight into the sector buffer or the mini buffer, then
    // padded, so the position of its first sector equals the table's size before its chain is
    // added.
    for (size_t i = 0; i < streams.size(); ++i) {
        DirEntry& e = entries[i + 1];
        e.name = streams[i].name;
        const size_t size = sizeOf(streams[i]);
        e.size = static_cast<uint32_t>(size);
        // An empty stream keeps start kEnd and takes no sectors.
        if (size == 0) continue;
        const bool small = size < kCutoff;
        std::vector<uint8_t>& into = small ? mini : sectors;
        for (const auto& piece : streams[i].pieces)
            into.insert(into.end(), piece.begin(), piece.end());
        if (small) {
            e.start = static_cast<uint32_t>(miniFat.size());
            // A 100-byte stream takes 2 mini sectors, and the mini buffer is padded to 128 bytes
            // so the next one starts on a 64-byte boundary.
            chain(miniFat, miniFat.size(), Sectors(size, kMini));
            mini.resize(miniFat.size() * kMini, 0);
        } else {
            e.start = static_cast<uint32_t>(fat.size());
            chain(fat, fat.size(), Sectors(size, kSector));
            // Pads the buffer so the next stream starts on a sector boundary matching fat.size().
            padTo(fat.size());
        }
    }
    // The mini stream is stored as an ordinary chain owned by the root entry, whose size is the
    // mini buffer's padded length.
    if (!mini.empty()) {
        const size_t n = Sectors(mini.size(), kSector);
        entries[0].start = static_cast<uint32_t>(fat.size());
        entries[0].size = static_cast<uint32_t>(mini.size());
        chain(fat, fat.size(), n);
        sectors.insert(sectors.end(), mini.begin(), mini.end());
        padTo(fat.size());
    }
    uint32_t miniFatStart = kEnd;
    const size_t miniFatSectors = Sectors(miniFat.size() * 4, kSector);
    if (miniFatSectors) {
        miniFatStart = static_cast<uint32_t>(fat.size());
        // The 0xFF fill leaves every unused mini table entry reading as kFree.
        std::vector<uint8_t> bytes(miniFatSectors * kSector, 0xFF);
        for (size_t i = 0; i < miniFat.size(); ++i) PutU32LE(bytes.data() + 4 * i, miniFat[i]);
        chain(fat, fat.size(), miniFatSectors);
        sectors.insert(sectors.end(), bytes.begin(), bytes.end());
    }
    // Every entry but the root is sorted in directory order and hung as one balanced tree under
    // the root's child link.
    std::vector<uint32_t> order;
    for (uint32_t i = 1; i < entries.size(); ++i) order.push_back(i);
    std::sort(order.begin(), order.end(),
              [&](uint32_t a, uint32_t b) { return NameLess(entries[a].name, entries[b].name); });
    entries[0].child = BuildTree(entries, order, 0, order.size());
    std::vector<uint8_t> dir;
    for (const DirEntry& e : entries) PutEntry(dir, &e);
    while (dir.size() % kSector) PutEntry(dir, nullptr);
    const uint32_t dirStart = static_cast<uint32_t>(fat.size());
    // The directory is a whole number of sectors: four 128-byte entries each.
    chain(fat, fat.size(), dir.size() / kSector);
    sectors.insert(sectors.end(), dir.begin(), dir.end());

    // The allocation table covers every sector, its own and the DIFAT's too.
    size_t fatSectors = 0, difatSectors = 0;
    // Adding allocation and DIFAT sectors enlarges the table they describe, so their counts are
    // repeated until stable: 200 entries need 2 sectors (800 bytes), and 202 still need 2.
    for (;;) {
        const size_t total = fat.size() + fatSectors + difatSectors;
        const size_t needFat = Sectors(total * 4, kSector);
        // The header names the first 109 allocation sectors; each DIFAT sector holds 127 more and
        // a link to the next.
        const size_t needDifat = needFat > 109 ? Sectors(needFat - 109, 127) : 0;
        if (needFat == fatSectors && needDifat == difatSectors) break;
        fatSectors = needFat;
        difatSectors = needDifat;
    }
    const uint32_t fatStart = static_cast<uint32_t>(fat.size());
    for (size_t i = 0; i < fatSectors; ++i) fat.push_back(kFatSect);
    const uint32_t difatStart = static_cast<uint32_t>(fat.size());
    for (size_t i = 0; i < difatSectors; ++i) fat.push_back(kDifSect);
    std::vector<uint8_t> fatBytes(fatSectors * kSector, 0xFF);
    for (size_t i = 0; i < fat.size(); ++i) PutU32LE(fatBytes.data() + 4 * i, fat[i]);
    std::vector<uint8_t> difat(difatSectors * kSector, 0xFF);
    // Allocation sectors beyond the first 109 are listed in the DIFAT sectors, 127 to a sector.
    for (size_t i = 109; i < fatSectors; ++i) {
        const size_t k = i - 109;
        PutU32LE(difat.data() + (k / 127) * kSector + 4 * (k % 127),
                 fatStart + static_cast<uint32_t>(i));
    }
    for (size_t s = 0; s < difatSectors; ++s) {
        // The last four bytes of each DIFAT sector link to the next one, or hold kEnd in the last.
        PutU32LE(difat.data() + s * kSector + 508,
                 s + 1 < difatSectors ? difatStart + static_cast<uint32_t>(s + 1) : kEnd);
    }

    // The header is the first 512 bytes of the buffer, so sector s begins at byte (s + 1) * 512,
    // as the reader's sectorData expects.
    std::vector<uint8_t> out = std::move(sectors);
    uint8_t* h = out.data();
    std::memcpy(h, kSignature, 8);
    // Header fields: versions, the byte-order mark, sector shift 9 (512 bytes) and mini sector
    // shift 6 (64 bytes).
    PutU16LE(h + 24, 0x003E);
    PutU16LE(h + 26, 0x0003);
    PutU16LE(h + 28, 0xFFFE);
    PutU16LE(h + 30, 9);
    PutU16LE(h + 32, 6);
    PutU32LE(h + 44, static_cast<uint32_t>(fatSectors));
    PutU32LE(h + 48, dirStart);
    PutU32LE(h + 56, kCutoff);
    PutU32LE(h + 60, miniFatStart);
    PutU32LE(h + 64, static_cast<uint32_t>(miniFatSectors));
    PutU32LE(h + 68, difatSectors ? difatStart : kEnd);
    PutU32LE(h + 72, static_cast<uint32_t>(difatSectors));
    // The header's 109 slots name the first allocation sectors; the rest read kFree.
    for (size_t i = 0; i < 109; ++i) {
        PutU32LE(h + 76 + 4 * i, i < fatSectors ? fatStart + static_cast<uint32_t>(i) : kFree);
    }
    out.insert(out.end(), fatBytes.begin(), fatBytes.end());
    out.insert(out.end(), difat.begin(), difat.end());
    return out;
}

StatusOr<std::vector<CompoundStream>> ReadCompoundFile(std::span<const uint8_t> file) {
    const auto fail = [](const char* why) { return Status::Damaged(why); };
    if (file.size() < kSector || std::memcmp(file.data(), kSignature, 8) != 0) {
        return fail("not a compound file");
    }
    const uint8_t* h = file.data();
    const uint16_t shift = GetU16LE(h + 30);
    if (shift != 9 && shift != 12) return fail("unsupported sector size");
    const size_t sector = size_t{1} << shift;
    // Sectors after the header, a partial last one counted.
    const size_t sectorCount = (file.size() - sector + sector - 1) / sector;
    const auto sectorData = [&](uint32_t s) -> std::span<const uint8_t> {
        const size_t off = (size_t{s} + 1) * sector;
        // A sector outside the file yields an empty span, which the callers reject.
        if (s >= sectorCount || off >= file.size()) return {};
        return file.subspan(off, std::min(sector, file.size() - off));
    };
    // The allocation table from the header's DIFAT and the DIFAT chain.
    std::vector<uint32_t> fatSectors;
    for (size_t i = 0; i < 109; ++i) {
        const uint32_t s = GetU32LE(h + 76 + 4 * i);
        // Sentinel values mark unused slots and are skipped.
        if (s < kDifSect) fatSectors.push_back(s);
    }
    uint32_t difat = GetU32LE(h + 68);
    // The guard stops a DIFAT chain that loops after more steps than the file has sectors.
    for (size_t guard = 0; difat < kDifSect; ++guard) {
        if (guard > sectorCount) return fail("loop in the DIFAT chain");
        auto d = sectorData(difat);
        if (d.size() < sector) return fail("DIFAT sector outside the file");
        // The last four bytes of a DIFAT sector are the link to the next one, not an allocation
        // sector.
        for (size_t i = 0; i + 4 < sector; i += 4) {
            const uint32_t s = GetU32LE(d.data() + i);
            if (s < kDifSect) fatSectors.push_back(s);
        }
        difat = GetU32LE(d.data() + sector - 4);
    }
    if (fatSectors.size() > sectorCount) return fail("allocation table larger than the file");
    std::vector<uint32_t> fat;
    for (uint32_t s : fatSectors) {
        auto d = sectorData(s);
        if (d.size() < sector) return fail("allocation sector outside the file");
        for (size_t i = 0; i < sector; i += 4) fat.push_back(GetU32LE(d.data() + i));
    }
    // A chain of sectors, refusing loops and sectors outside the file.
    const auto readChain = [&](uint32_t start, const std::vector<uint32_t>& table, size_t unit,
                               const std::function<std::span<const uint8_t>(uint32_t)>& data,
                               size_t limit, std::vector<uint8_t>& out) -> bool {
        // Each sector may appear once in a chain; a repeat means a loop and fails the read.
        std::vector<bool> seen(table.size(), false);
        for (uint32_t s = start; s != kEnd;) {
            if (s >= table.size() || seen[s]) return false;
            seen[s] = true;
            auto d = data(s);
            // A short sector is accepted only when it completes the bytes wanted, as the last
            // sector of a file cut at its stream's end.
            if (d.size() < unit && out.size() + d.size() < limit) return false;
            out.insert(out.end(), d.begin(), d.end());
            // Reading stops once limit bytes are in, even before kEnd; the directory and mini
            // table have no size, so SIZE_MAX reads them to kEnd.
            if (out.size() >= limit) break;
            s = table[s];
        }
        return true;
    };
    std::vector<uint8_t> dir;
    if (!readChain(GetU32LE(h + 48), fat, sector, sectorData, SIZE_MAX, dir)) {
        return fail("bad directory chain");
    }
    if (dir.size() < 128) return fail("no root entry");
    const auto entryAt = [&](size_t i) { return dir.data() + 128 * i; };
    const size_t entryCount = dir.size() / 128;
    // The mini stream lives in the root entry's chain.
    std::vector<uint8_t> ministream;
    // The first entry must be the root (type 5); its chain and size give the mini stream.
    const uint8_t* root = entryAt(0);
    if (root[66] != 5) return fail("no root entry");
    const uint32_t rootSize = GetU32LE(root + 120);
    if (rootSize > file.size()) return fail("mini stream larger than the file");
    if (rootSize &&
        !readChain(GetU32LE(root + 116), fat, sector, sectorData, rootSize, ministream)) {
        return fail("bad mini stream chain");
    }
    std::vector<uint8_t> miniFatBytes;
    const uint32_t miniFatStart = GetU32LE(h + 60);
    if (miniFatStart < kDifSect &&
        !readChain(miniFatStart, fat, sector, sectorData, SIZE_MAX, miniFatBytes)) {
        return fail("bad mini allocation chain");
    }
    std::vector<uint32_t> miniFat;
    for (size_t i = 0; i + 4 <= miniFatBytes.size(); i += 4)
        miniFat.push_back(GetU32LE(&miniFatBytes[i]));
    const auto miniData = [&](uint32_t s) -> std::span<const uint8_t> {
        const size_t off = size_t{s} * kMini;
        if (off >= ministream.size()) return {};
        return std::span<const uint8_t>(ministream)
            .subspan(off, std::min(kMini, ministream.size() - off));
    };
    const uint32_t cutoff = GetU32LE(h + 56);
    std::vector<CompoundStream> streams;
    for (size_t i = 1; i < entryCount; ++i) {
        const uint8_t* e = entryAt(i);
        // Only stream entries are returned; the root and storages are skipped, and a stream's
        // storage is not part of its name.
        if (e[66] != 2) continue;
        const uint16_t nameBytes = std::min<uint16_t>(GetU16LE(e + 64), 64);
        std::u16string name;
        // The name is read up to the recorded length less its terminator, at most 31 code units.
        for (size_t k = 0; k + 2 < nameBytes + 0u && k < 62; k += 2)
            name.push_back(GetU16LE(e + k));
        const uint32_t size = GetU32LE(e + 120);
        if (size > file.size()) return fail("stream larger than the file");
        CompoundStream s{name, {}};
        const uint32_t start = GetU32LE(e + 116);
        // The stream's size against the header's cutoff decides whether its chain is in mini
        // sectors or in whole sectors.
        const bool ok = size < cutoff ? readChain(start, miniFat, kMini, miniData, size, s.data)
                                      : readChain(start, fat, sector, sectorData, size, s.data);
        if (size && !ok) return fail("bad stream chain");
        if (s.data.size() < size) return fail("stream cut short");
        // Chains are read in whole sectors, so the data is cut back to the entry's size.
        s.data.resize(size);
        streams.push_back(std::move(s));
    }
    return streams;
}

}  // namespace velkor
