#pragma once

namespace velkor {

// A table of the station by what it is: an input table (by its number), the
// section combinations, the address relation, or a code table.
struct TableId {
    enum class Kind { Input, Combination, Relation, Code };
    Kind kind = Kind::Input;
    // The input table (Kind::Input) or the code table, kPhysicalSectionCode
    // included (Kind::Code); 0 otherwise.
    int index = 0;

    static constexpr TableId Input(int table) { return {Kind::Input, table}; }
    static constexpr TableId Code(int table) { return {Kind::Code, table}; }
    static constexpr TableId Combinations() { return {Kind::Combination, 0}; }
    static constexpr TableId Relation() { return {Kind::Relation, 0}; }
    bool IsInput() const { return kind == Kind::Input; }
    bool IsCode() const { return kind == Kind::Code; }
    bool IsInput(int table) const { return IsInput() && index == table; }
    bool IsCode(int table) const { return IsCode() && index == table; }

    bool operator==(const TableId&) const = default;
};

}  // namespace velkor
