#pragma once
// A table's definition in the file's B-tree: written once when the table is
// created, read chunk by chunk when it is opened.

#include <cstdint>

#include "drivers/table/store/btree.h"
#include "drivers/table/tables/table_definition.h"

namespace brenvik::table {

// Inserts the stream's DefinitionChunk entries. A table that already has a
// chunk 0 raises engine status 706 before any chunk is inserted, so a second
// write never leaves a mixed definition; the tree's own checks apply to each
// insert.
void store_definition(BTree& tree, std::uint32_t table, ByteView stream);

// Reads `table`'s chunks from the tree (a copy of each, so the tree may
// change between reads). The tree must outlive the source.
DefinitionChunkSource definition_chunks_in(BTree& tree, std::uint32_t table);

}  // namespace brenvik::table
