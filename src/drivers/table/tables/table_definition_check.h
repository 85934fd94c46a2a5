#pragma once
// The check of a program's declaration against the definition its table
// stores, made on every open with a declaration. Items are compared in stream
// order and the first difference ends the check. Names, pictures, offsets,
// the record length, field numbers and string lengths are not compared (they
// are kept only to describe a table without a declaration).

#include <cstdint>
#include <string>
#include <string_view>

#include "drivers/base/driver_control_block.h"
#include "drivers/table/tables/table_definition.h"
#include "runtime/file_control_block.h"

namespace brenvik::table {

// The error an open answers for a definition newer than this driver reads.
inline constexpr int kNewerDefinitionError = 101;
inline constexpr std::string_view kNewerDefinitionText =
    "You are attempting to open a newer Brisquet file format than the driver supports";
// The detail code (FILEERRORCODE) of a declaration that differs from the stored one.
inline constexpr int kDefinitionMismatchKind = 6;

struct DefinitionCheckOptions {
  // The table's option DecimalCheck: OFF skips the places and sizes of
  // DECIMAL and PDECIMAL fields.
  bool decimal_check = true;
};

// What a difference is about; indexes count from 0.
enum class DefinitionItem { file, field, memo, key, component };

struct DefinitionCheck {
  enum class Outcome {
    matches,
    mismatch,       // item, index, component and check say where
    newer_version,  // the stored version is above the newest this driver reads
    damaged,        // the stored stream cannot be read; problem and detail say why
  };
  Outcome outcome = Outcome::matches;
  DefinitionItem item = DefinitionItem::file;
  std::uint32_t index = 0;      // field, memo or key
  std::uint32_t component = 0;  // component of the key
  std::string_view check;       // "FIELDS", "TYPE", "SIZE", ...
  std::uint16_t version = 0;    // as stored
  DefinitionProblem problem = DefinitionProblem::truncated;
  std::string detail;
};

// Compares `declared` (the bound blocks of the program's declaration) with
// the stream read from `stored` chunk by chunk, a missing chunk reading as
// zeros, so a table without a definition mismatches any declaration with
// fields at "FIELDS". Errors of the chunk source itself (engine faults)
// propagate.
DefinitionCheck compare_definition(const drivers::DrvFCB& declared, const DefinitionChunkSource& stored,
                                   DefinitionCheckOptions options = {});

// Posts the outcome on the calling thread's error state and answers the
// open's error: 0 for a match (nothing posted); 47 for a difference, with a
// detail naming the item and the check ("File: FIELDS", "Field 3: TYPE",
// "Memo 1: BINARY", "Key 2: ATTRIBUTE", "Key 2 component 1: ASCENDING",
// numbers counting from 1); 101 for a newer version ("File: VERSION - " and
// the text above); 36 for a damaged stream.
int post_definition_check(const runtime::FileControlBlock& file, const DefinitionCheck& check);

// Posts a stream that cannot be read (36, the fault's text as detail) and answers 36.
int post_definition_fault(const runtime::FileControlBlock& file, const DefinitionFault& fault);

// compare_definition, then post_definition_check on the block's file. Throws
// std::logic_error when the block is attached to no file.
int verify_definition(const drivers::DrvFCB& declared, const DefinitionChunkSource& stored,
                      DefinitionCheckOptions options = {});

}  // namespace brenvik::table
