/*
 * Turns a decoded table definition into the field, memo and key blocks of a control block that
 * holds none yet. Limits and cross references are checked first, the new blocks are then built in
 * local vectors, and the target's own lists are assigned as the last step. The overload that takes
 * a chunk source decodes the stream, calls the other one and turns a DefinitionFault into a posted
 * error code, while a std::logic_error passes on to the caller.
 */
#include "drivers/table/tables/table_definition_load.h"

#include <cstring>
#include <string>

#include "drivers/table/tables/table_definition_check.h"

namespace brenvik::table {
namespace {

[[noreturn]] void refuse(DefinitionProblem problem, const std::string& detail) {
  throw DefinitionFault(problem, detail);
}

void check_limits(const TableDefinition& d, const drivers::BindingLimits& limits) {
  if (d.keys.size() > limits.keys) refuse(DefinitionProblem::too_many_keys, std::to_string(d.keys.size()) + " keys");
  if (d.memos.size() > limits.memos)
    refuse(DefinitionProblem::too_many_memos, std::to_string(d.memos.size()) + " memos");
  for (std::size_t i = 0; i < d.fields.size(); ++i) {
    const StoredField& f = d.fields[i];
    const std::string which = "field " + std::to_string(i + 1);
    // The stored type is a plain number, and load_definition later casts it to TypeCode without
    // looking again, so 0 and values above kLastTypeCode must stop here.
    if (f.type == 0 || f.type > runtime::kLastTypeCode)
      refuse(DefinitionProblem::unknown_type, which + " has type " + std::to_string(f.type));
    // Stored numbers count from 0 but the message counts from 1: the third field must carry number
    // 2, and one carrying 5 is reported as "field 3 is numbered 5".
    if (f.number != i) refuse(DefinitionProblem::field_out_of_place, which + " is numbered " + std::to_string(f.number));
    // A field may end exactly at the record length: offset 10 with size 4 fits a record of 14 and
    // is refused for one of 13.
    if (std::uint32_t{f.offset} + f.size > d.record_length)
      refuse(DefinitionProblem::field_outside_record, which + " ends past the record length");
  }
  for (std::size_t i = 0; i < d.memos.size(); ++i)
    if (d.memos[i].size > limits.memo_size)
      refuse(DefinitionProblem::memo_too_large, "memo " + std::to_string(i + 1));
  for (std::size_t i = 0; i < d.keys.size(); ++i)
    for (const StoredComponent& c : d.keys[i].components)
      if (c.field >= d.fields.size())
        refuse(DefinitionProblem::no_such_field,
               "key " + std::to_string(i + 1) + " names field number " + std::to_string(c.field));
}

}  // namespace

void load_definition(drivers::DrvFCB& block, const TableDefinition& d) {
  if (!block.fields.empty() || !block.memos.empty() || !block.keys.empty())
    throw std::logic_error("load_definition: the block already holds a declaration");
  const drivers::BindingLimits limits = block.profile != nullptr ? block.profile->limits : drivers::BindingLimits{};
  check_limits(d, limits);

  // Built aside and moved in: a moved vector keeps its elements where they
  // are, so the components' field pointers stay good.
  std::vector<drivers::DrvFLD> fields(d.fields.size());
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const StoredField& s = d.fields[i];
    drivers::DrvFLD& f = fields[i];
    f.type = static_cast<runtime::TypeCode>(s.type);
    f.offset = s.offset;
    f.name = s.name.value_or("");
    f.label = f.name;
    f.no_external_name = 1;
    f.elements = s.elements;
    f.total_size = s.size;
    f.over = s.over;
    f.number = s.number;
    f.places = s.places;
    f.element_bytes = s.element_bytes;
    f.element_length = s.string_length;
    f.picture = s.picture.value_or("");
  }
  std::vector<drivers::DrvMCB> memos(d.memos.size());
  for (std::size_t i = 0; i < memos.size(); ++i) {
    drivers::DrvMCB& m = memos[i];
    m.external_name = d.memos[i].name.value_or("");
    m.label = d.memos[i].second_name.value_or("");
    m.size = d.memos[i].size;
    m.flags = d.memos[i].flags;
    m.owner = &block;
    // The allocation leaves the bytes uninitialised because the memset below fills the whole
    // buffer with blanks.
    m.value = std::make_unique_for_overwrite<char[]>(m.size);
    std::memset(m.value.get(), ' ', m.size);
  }
  std::vector<drivers::DrvKCB> keys(d.keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    drivers::DrvKCB& k = keys[i];
    k.owner = &block;
    k.external_name = d.keys[i].name.value_or("");
    k.label = d.keys[i].second_name.value_or("");
    k.attributes = d.keys[i].attributes;
    k.number = static_cast<std::uint32_t>(i);
    // The pointer goes into the local fields vector, which already has its final size; growing it
    // after this point would leave the components dangling. Ascending is stored as 0, descending
    // as 1.
    for (const StoredComponent& c : d.keys[i].components)
      k.components.push_back({&fields[c.field], c.ascending ? 0u : 1u});
  }
  // Extensions are made once names, sizes, owners and components are set. The block's own lists
  // are still empty here, so a maker that follows the owner finds no fields, memos or keys there.
  if (block.profile != nullptr) {
    for (drivers::DrvMCB& m : memos)
      if (block.profile->make_memo_extension) m.extension = block.profile->make_memo_extension(m);
    for (drivers::DrvKCB& k : keys)
      if (block.profile->make_key_extension) k.extension = block.profile->make_key_extension(k);
  }
  // A block without a record buffer takes the stored length, so the caller
  // knows what buffer to give it; one with a buffer keeps the buffer's.
  if (block.record == nullptr) block.record_length = d.record_length;
  block.fields = std::move(fields);
  block.memos = std::move(memos);
  block.keys = std::move(keys);
}

int load_definition(drivers::DrvFCB& block, const DefinitionChunkSource& stored) {
  if (block.file == nullptr) throw std::logic_error("load_definition: the block is attached to no file");
  try {
    // Decoding and loading share the try block, so a fault from either one is posted on the file.
    load_definition(block, decode_definition(stored));
    return 0;
  } catch (const DefinitionFault& fault) {
    return post_definition_fault(*block.file, fault);
  }
}

}  // namespace brenvik::table
