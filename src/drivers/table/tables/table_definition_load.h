#pragma once
// Describing a table opened without a declaration (the development tools'
// import): the control block gets its field, memo and key blocks from the
// definition the table stores. No version check is made.

#include "drivers/base/driver_control_block.h"
#include "drivers/table/tables/table_definition.h"

namespace brenvik::table {

// Fills the blocks from a decoded definition. The stream is untrusted, so
// besides what decoding checks it is refused (DefinitionFault) when a field
// type is no runtime type, a field number is not the field's position, a
// field lies past the stored record length, there are more keys or memos or
// a memo is larger than the block's driver limits allow (the table driver's
// when it has no profile), or a key component names no field. On a fault
// the block is left as it was.
//
// A field's one stored name becomes its name and its label (no external
// name); a memo's and a key's two names become the external name and the
// label, an absent text an empty one. What the stream does not hold stays
// zero: a GROUP's member count, an OVER field's partner, the key states.
// Memos get blank value buffers of their size; keys are numbered from 0;
// every block is owned by `block`, with the profile's extensions. A block
// without a record buffer takes the stored record length; one with a buffer
// keeps its own, which is the buffer's.
//
// The block must hold no bound fields, memos or keys (std::logic_error).
void load_definition(drivers::DrvFCB& block, const TableDefinition& definition);

// Reads the stream chunk by chunk and loads it. Answers 0, or posts 36
// ("Invalid Data File", with the fault as detail) on the block's file and
// answers it, the block left as it was. Throws std::logic_error as above, or
// when the block is attached to no file.
int load_definition(drivers::DrvFCB& block, const DefinitionChunkSource& stored);

}  // namespace brenvik::table
