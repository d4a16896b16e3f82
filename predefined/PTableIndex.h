#pragma once
// Which intrinsic table and which System table each compiler target uses,
// and the parsed tables themselves. Both come from the embedded data
// (predefined/data/targets.idx and the *.tbl files), read once per process.

#include <string_view>
#include <vector>

#include "predefined/PTableRows.h"

namespace orl {

// How a target stands towards one of its two tables.
enum class TTableState : unsigned char {
    Table,         // the named table holds its rows
    NoTable,       // the target has no such table: it declares nothing there
    NotConverted,  // the target has a table whose data is not in the engine yet
};

struct TTargetTables {
    std::string_view Target;  // the compiler target's name, as TCompilerVersion spells it
    TTableState IntrinsicState = TTableState::NotConverted;
    std::string_view Intrinsics;  // table name under intrinsics/, when IntrinsicState is Table
    TTableState SystemState = TTableState::NotConverted;
    std::string_view System;  // table name under system/, when SystemState is Table
};

// One entry per compiler target, in the order of the target enumeration.
// Throws ETableFormatError when the embedded index is malformed.
const std::vector<TTargetTables>& TargetTableIndex();

// The entry of a target by ordinal, or nullptr beyond the index.
const TTargetTables* TargetTablesOf(int targetOrdinal);

// The intrinsic or System table of that name, parsed anew: a run reads each
// of its two tables once, as its predefined units are built, and keeping
// them held some 270 KB to the run's end. Throws ETableFormatError for a
// missing or malformed table.
TPredefinedTable IntrinsicTable(std::string_view name);
TPredefinedTable SystemTable(std::string_view name);

// Parses the index text (exposed for tests of malformed input).
std::vector<TTargetTables> ParseTargetIndex(std::string_view text);

}  // namespace orl
