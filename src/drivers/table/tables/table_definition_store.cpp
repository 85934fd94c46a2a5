/*
 * Writes a definition stream into a B-tree as numbered chunk entries and makes the callable that
 * fetches them back one at a time.
 */
#include "drivers/table/tables/table_definition_store.h"

#include "drivers/table/store/engine_fault.h"
#include "drivers/table/store/entry_keys.h"

namespace brenvik::table {

void store_definition(BTree& tree, std::uint32_t table, ByteView stream) {
  std::vector<PageEntry> chunks = definition_chunks(table, stream);
  // Chunk 0 stands for the whole definition: its presence alone decides that the table already has
  // one.
  if (tree.find_entry(definition_chunk_key(table, 0)) != nullptr)
    raise_engine_fault(status::kDuplicateKey, "table " + std::to_string(table) + " already has a definition");
  for (PageEntry& chunk : chunks) tree.insert_entry(std::move(chunk));
}

DefinitionChunkSource definition_chunks_in(BTree& tree, std::uint32_t table) {
  // The tree is captured by reference, the table number by value. A chunk without an entry gives
  // nullopt, which DefinitionReader replaces with zeros.
  return [&tree, table](std::uint16_t chunk) -> std::optional<Bytes> {
    const TreeEntry* entry = tree.find_entry(definition_chunk_key(table, chunk));
    if (entry == nullptr) return std::nullopt;
    return Bytes(entry->data().begin(), entry->data().end());
  };
}

}  // namespace brenvik::table
