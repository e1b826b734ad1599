/*
 * Checks the archive format of the station file through an Archive built over a ByteWriter for
 * output or a ByteReader for input, each with the station class registry. Strings are written in a
 * wide form whose length field grows from a byte to a word to a 32-bit value, and older narrow GBK
 * strings still read. An object is written as a class record the first time its class appears and
 * as a short or long index tag after that. The reader keeps one index table that resolves later
 * tags to class records or back references. Damaged input must raise ArchiveError of a given kind,
 * and the registry's twenty classes and their bases are checked at the end.
 */
#include <gtest/gtest.h>

#include "archive/Archive.h"
#include "common/Text.h"
#include "devices/CADDevice.h"
#include "devices/Label.h"
#include "devices/StationClasses.h"
#include "support/TestFiles.h"

namespace velkor {
namespace {

using testing::Hex;

// Each call builds a fresh Archive, so no index or class state from another write reaches the
// bytes; the result is the one string record.
std::vector<uint8_t> WrittenString(std::u16string_view s) {
    ByteWriter w;
    Archive ar(w, StationClassRegistry());
    ar.WriteString(s);
    return w.Data();
}

// Reads exactly one string record with its own Archive; any bytes after it are left unread.
std::u16string ReadStringFrom(const std::vector<uint8_t>& bytes) {
    ByteReader r(bytes);
    Archive ar(r, StationClassRegistry());
    return ar.ReadString();
}

TEST(ArchiveString, WideFormsByLength) {
    // The wide form starts with FF FE FF, then the character count in one byte for counts up to
    // 254, then UTF-16LE code units: "AB" gives count 02 and then 41 00 42 00.
    EXPECT_EQ(Hex(WrittenString(u"")), "FF FE FF 00");
    EXPECT_EQ(Hex(WrittenString(u"AB")), "FF FE FF 02 41 00 42 00");

    const auto s254 = WrittenString(std::u16string(254, u'x'));
    EXPECT_EQ(Hex(s254, 0, 4), "FF FE FF FE");
    EXPECT_EQ(s254.size(), 4u + 2 * 254);

    // At 255 the count byte itself would be FF, so FF becomes an escape and the count follows as
    // the word FF 00 (0x00FF), giving a 6-byte header.
    const auto s255 = WrittenString(std::u16string(255, u'x'));
    EXPECT_EQ(Hex(s255, 0, 6), "FF FE FF FF FF 00");
    EXPECT_EQ(s255.size(), 6u + 2 * 255);

    // 0xFFFE characters take byte FF, then the word FFFF as a second escape, then the 32-bit count
    // FE FF 00 00.
    const auto big = WrittenString(std::u16string(0xFFFE, u'x'));
    EXPECT_EQ(Hex(big, 0, 10), "FF FE FF FF FF FF FE FF 00 00");

    // Round trips on both sides of each switch: 254/255 for byte to word, 0xFFFD/0xFFFE for word
    // to 32-bit, and 0x10005 for a count above 16 bits.
    for (size_t n : {0, 1, 254, 255, 0xFFFD, 0xFFFE, 0x10005}) {
        const std::u16string s(n, u'站');
        EXPECT_EQ(ReadStringFrom(WrittenString(s)), s) << n;
    }
}

TEST(ArchiveString, NarrowGbkStringOfOlderFilesReadsAsUtf16AndWritesWide) {
    // Length byte 03 and three GBK bytes: "A" and "站".
    const std::vector<uint8_t> narrow{0x03, 'A', 0xD5, 0xBE};
    // Without the FF FE FF marker the length byte counts GBK bytes rather than characters, so
    // three bytes decode to two UTF-16 characters.
    const std::u16string s = ReadStringFrom(narrow);
    EXPECT_EQ(s, u"A站");
    // Writing never keeps the narrow form: the same text comes back wide, with 站 as the code unit
    // D9 7A.
    EXPECT_EQ(Hex(WrittenString(s)), "FF FE FF 02 41 00 D9 7A");

    // A narrow string with a word length: FF, then a word that is not FFFE.
    std::vector<uint8_t> longNarrow{0xFF, 0x03, 0x00, 'x', 'y', 'z'};
    // FF followed by a word other than FFFE reads as a narrow string whose byte count is that
    // word, here 3.
    EXPECT_EQ(ReadStringFrom(longNarrow), u"xyz");
    // Wide with a 32-bit length.
    std::vector<uint8_t> wide32{0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0, 0, 0, 'q', 0};
    // After the marker, FF and then FFFF escape to a 32-bit count of 1, so one code unit follows.
    EXPECT_EQ(ReadStringFrom(wide32), u"q");
}

TEST(ArchiveString, LengthBeyondTheDataIsEndOfFileNotAHugeAllocation) {
    // Each record declares more than it holds: no bytes at all, a narrow count of 5 with one byte,
    // a wide count of 3 with one unit, a 32-bit count near 0x7FFFFFFF with nothing after it, and a
    // run of FF escapes declaring an enormous length. The reader must fail with EndOfFile instead
    // of allocating the declared size.
    const std::vector<std::vector<uint8_t>> damaged = {
        {},
        {0x05, 'a'},
        {0xFF, 0xFE, 0xFF, 0x03, 'a', 0},
        {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F},
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    };
    for (const auto& bytes : damaged) {
        try {
            ReadStringFrom(bytes);
            // Reaching this line means a damaged record was accepted.
            ADD_FAILURE() << "read " << Hex(bytes);
        } catch (const ArchiveError& e) {
            EXPECT_EQ(e.Kind(), ArchiveErrorKind::EndOfFile) << Hex(bytes);
        }
    }
}

// Writes objects one after the other, as the station file does.
std::vector<uint8_t> WriteObjects(const std::vector<const ArchiveObject*>& objs) {
    ByteWriter w;
    // One Archive serves the whole list, so class records and indexes are shared and later objects
    // of a class already seen get short tags.
    Archive ar(w, StationClassRegistry());
    for (const ArchiveObject* o : objs) ar.WriteObject(o);
    return w.Data();
}

// Gives only the object's own payload, with no tag and no class record, so that expected streams
// can be assembled around it.
std::vector<uint8_t> PayloadOf(const ArchiveObject& obj) {
    ByteWriter w;
    Archive ar(w, StationClassRegistry());
    // Serialize is called on a non-const object, hence the const_cast.
    const_cast<ArchiveObject&>(obj).Serialize(ar);
    return w.Data();
}

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Class names are written as raw ASCII bytes after their word length, not as archive strings.
std::vector<uint8_t> Ascii(std::string_view s) { return {s.begin(), s.end()}; }

TEST(ArchiveObjects, ClassRecordsAndIndexesInStreamOrder) {
    CADDevice d1, d2, d3;
    d1.io.SetName(u"1DG");
    Label label;
    const auto bytes = WriteObjects({&d1, &d2, &label, &d3});
    // Class CADDevice takes index 1, the devices 2 and 3; class Label takes
    // 4, the label 5; the third device is again class index 1.
    const auto expected = Concat({{0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00},
                                  Ascii("CADDevice"),
                                  PayloadOf(d1),
                                  {0x01, 0x80},
                                  PayloadOf(d2),
                                  {0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00},
                                  Ascii("Label"),
                                  PayloadOf(label),
                                  {0x01, 0x80},
                                  PayloadOf(d3)});
    // Comparing hex strings shows a mismatch as readable bytes.
    EXPECT_EQ(Hex(bytes), Hex(expected));

    ByteReader r(bytes);
    Archive ar(r, StationClassRegistry());
    // Four empty owners. Every tag in this stream is a class record or a class index, never a back
    // reference, so each read creates a new object into its owner.
    std::vector<std::unique_ptr<ArchiveObject>> owned(4);
    for (auto& o : owned) {
        ar.ReadObject(CADGraphic::Class(), o);
        ASSERT_TRUE(o);
    }
    // Every byte is consumed, so reader and writer agree on each payload length.
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(std::string(owned[2]->GetRuntimeClass().name), "Label");
    EXPECT_EQ(dynamic_cast<CADDevice&>(*owned[0]).io.Name(), u"1DG");
    // d3 was never named, so it carries the default name of a new device.
    EXPECT_EQ(dynamic_cast<CADDevice&>(*owned[3]).io.Name(), u"NO");
}

TEST(ArchiveObjects, LongFormFromIndex32767) {
    // Class CADGraphic takes index 1 and its 32765 objects 2 to 32766; the
    // class Label then takes 32767, the first index that needs the long form.
    std::vector<std::unique_ptr<CADGraphic>> graphics(32765);
    std::vector<const ArchiveObject*> objs;
    for (auto& g : graphics) {
        g = std::make_unique<CADGraphic>();
        objs.push_back(g.get());
    }
    Label first, second;
    CADGraphic last;
    objs.push_back(&first);
    objs.push_back(&second);
    objs.push_back(&last);
    const auto bytes = WriteObjects(objs);

    // The CADGraphic payload is empty here: a 6-byte class header, the 10-byte name, then a 2-byte
    // tag for each of the other 32764 graphics.
    const size_t afterGraphics = 6 + 10 + 2 * 32764;  // class record + short tags
    // Label's class, index 32767, still uses the FF FF class-record tag, which carries no index of
    // its own.
    EXPECT_EQ(Hex(bytes, afterGraphics, 6), "FF FF 01 00 05 00");
    // first takes index 32768. second's tag is 7FFF as the long-form escape, then the 32-bit
    // 0x80007FFF, which is the class flag 0x80000000 combined with class index 32767.
    const size_t second_at = afterGraphics + 6 + 5 + PayloadOf(first).size();
    EXPECT_EQ(Hex(bytes, second_at, 6), "FF 7F FF 7F 00 80");
    const size_t last_at = second_at + 6 + PayloadOf(second).size();
    EXPECT_EQ(Hex(bytes, last_at, 2), "01 80");  // class index 1 stays short
    // The last graphic's payload is empty, so its tag ends the stream.
    EXPECT_EQ(bytes.size(), last_at + 2);

    ByteReader r(bytes);
    Archive ar(r, StationClassRegistry());
    std::unique_ptr<ArchiveObject> o;
    // The reader assigns the same indexes in the same order, so the long-form tag finds Label's
    // class.
    for (size_t i = 0; i < objs.size(); ++i) {
        ar.ReadObject(CADGraphic::Class(), o);
        ASSERT_TRUE(o) << i;
        EXPECT_STREQ(o->GetRuntimeClass().name, objs[i]->GetRuntimeClass().name) << i;
    }
    EXPECT_TRUE(r.AtEnd());
}

TEST(ArchiveObjects, NullObjectsAndBackReferences) {
    Label label;
    auto bytes = WriteObjects({&label});
    // Then a null object, a reference to the label (index 2) and a long-form
    // reference to it.
    for (uint8_t b : {0x00, 0x00, 0x02, 0x00, 0xFF, 0x7F, 0x02, 0x00, 0x00, 0x00})
        bytes.push_back(b);
    ByteReader r(bytes);
    Archive ar(r, StationClassRegistry());
    std::unique_ptr<ArchiveObject> first, other;
    // Reading the label creates it in first and records it under index 2.
    ArchiveObject* read = ar.ReadObject(CADGraphic::Class(), first);
    // Tag 00 00 is a null object: nullptr is returned and the owner stays empty.
    EXPECT_EQ(ar.ReadObject(CADGraphic::Class(), other), nullptr);
    EXPECT_FALSE(other);
    // A back reference returns the object already read without handing over ownership, so other
    // stays empty and first still owns it.
    EXPECT_EQ(ar.ReadObject(CADGraphic::Class(), other), read);
    EXPECT_FALSE(other);
    // The long form, 7FFF followed by the 32-bit index 2, resolves the same way.
    EXPECT_EQ(ar.ReadObject(CADGraphic::Class(), other), read);
    EXPECT_TRUE(r.AtEnd());
}

struct BadCase {
    const char* what;
    std::vector<uint8_t> bytes;
    ArchiveErrorKind kind;
};

TEST(ArchiveObjects, DamagedObjectRecordsReportTheirErrorKind) {
    // Builds a class record: the FF FF tag, the schema as a little-endian word, the name length as
    // a little-endian word, then the name bytes.
    const auto classRecord = [](uint16_t schema, std::string_view name) {
        // Sized once: filled in place, the record never grows.
        std::vector<uint8_t> v(6 + name.size());
        v[0] = 0xFF;
        v[1] = 0xFF;
        v[2] = uint8_t(schema);
        v[3] = uint8_t(schema >> 8);
        v[4] = uint8_t(name.size());
        v[5] = uint8_t(name.size() >> 8);
        std::copy(name.begin(), name.end(), v.begin() + 6);
        return v;
    };
    // Names match exactly and case-sensitively, and a 64-byte name is refused. A name cut short
    // counts as BadClass, not EndOfFile; in these cases only a cut tag or a cut payload is
    // EndOfFile.
    const std::vector<BadCase> cases = {
        {"unknown class", classRecord(1, "CADWidget"), ArchiveErrorKind::BadClass},
        {"class name case", classRecord(1, "label"), ArchiveErrorKind::BadClass},
        {"name of 64 bytes", classRecord(1, std::string(64, 'L')), ArchiveErrorKind::BadClass},
        {"name cut short",
         {0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00, 'L', 'a'},
         ArchiveErrorKind::BadClass},
        {"schema 2", classRecord(2, "Label"), ArchiveErrorKind::BadSchema},
        {"class index never seen", {0x01, 0x80}, ArchiveErrorKind::BadIndex},
        {"object index never seen", {0x05, 0x00}, ArchiveErrorKind::BadIndex},
        {"long reference never seen",
         {0xFF, 0x7F, 0x09, 0x00, 0x00, 0x00},
         ArchiveErrorKind::BadIndex},
        {"tag cut short", {0xFF}, ArchiveErrorKind::EndOfFile},
        {"payload cut short", Concat({classRecord(1, "CADDevice"), {0x00, 0x00, 0x00}}),
         ArchiveErrorKind::EndOfFile},
    };
    for (const BadCase& c : cases) {
        ByteReader r(c.bytes);
        Archive ar(r, StationClassRegistry());
        std::unique_ptr<ArchiveObject> o;
        try {
            ar.ReadObject(CADGraphic::Class(), o);
            ADD_FAILURE() << c.what << " was read";
        } catch (const ArchiveError& e) {
            EXPECT_EQ(e.Kind(), c.kind) << c.what;
        }
    }
}

TEST(ArchiveObjects, ClassIndexUsedAsObjectReferenceIsMalformed) {
    Label label;
    auto bytes = WriteObjects({&label});
    bytes.push_back(0x01);  // index 1 is the class record, not an object
    bytes.push_back(0x00);
    ByteReader r(bytes);
    Archive ar(r, StationClassRegistry());
    std::unique_ptr<ArchiveObject> o;
    // Reads the label, so index 1 is its class and index 2 is the label.
    ar.ReadObject(CADGraphic::Class(), o);
    try {
        // An object reference that names a class record is refused with BadIndex.
        ar.ReadObject(CADGraphic::Class(), o);
        ADD_FAILURE();
    } catch (const ArchiveError& e) {
        EXPECT_EQ(e.Kind(), ArchiveErrorKind::BadIndex);
    }
}

TEST(ClassRegistry, KnowsTheTwentyStationClassesWithSchemaOne) {
    const std::vector<std::string> names = {
        "CADSection", "RailSwitch", "CADSignal",        "CADThreeSwitch", "CADDerailer",
        "CADAfgDoor", "CADDoor",    "NavigableTrack",   "TurnTable",      "CADButton",
        "CADDeLight", "Arrow",      "ArrowLight",       "CADSealCount",   "CADStation",
        "Label",      "CADDeLine",  "CADSemiAutoBlock", "CADDevice",      "CADGraphic"};
    // The registry holds exactly these twenty classes, each with schema 1 and each derived from
    // CADGraphic.
    ASSERT_EQ(StationClassRegistry().All().size(), names.size());
    for (const auto& n : names) {
        const RuntimeClass* c = FindStationClass(n);
        ASSERT_NE(c, nullptr) << n;
        EXPECT_EQ(c->schema, 1) << n;
        EXPECT_TRUE(c->IsDerivedFrom(CADGraphic::Class())) << n;
    }
}

TEST(ClassRegistry, DeviceTestFollowsTheDeclaredBase) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"CADSection", true},        {"RailSwitch", true},     {"CADThreeSwitch", true},
        {"CADSignal", true},         {"CADDoor", true},        {"CADButton", true},
        {"CADDeLight", true},        {"NavigableTrack", true}, {"TurnTable", true},
        {"CADDevice", true},         {"Arrow", false},         {"ArrowLight", false},
        {"CADAfgDoor", false},       {"CADDerailer", false},   {"CADSealCount", false},
        {"CADStation", false},       {"Label", false},         {"CADDeLine", false},
        {"CADSemiAutoBlock", false}, {"CADGraphic", false}};
    for (const auto& [name, device] : cases) {
        // IsDerivedFrom follows the declared base chain: ten of the classes are CADDevice kinds,
        // and the other ten, CADGraphic included, are not.
        EXPECT_EQ(FindStationClass(name)->IsDerivedFrom(CADDevice::Class()), device) << name;
    }
}

}  // namespace
}  // namespace velkor
