#pragma once
// What a check covers beyond the file's structure.

#include <optional>
#include <string>

#include "bqtcheck/unit_decipher.h"

namespace brenvik::bqtcheck {

enum class TableRules {
  // Applied when the file holds tables: any table name, count, definition or
  // collation entry, or a transaction marker. A bare store of entries without
  // them (as the page and tree layers write) gets the structural checks only.
  automatic,
  always,  // the file must hold sound tables
  never,   // structural checks only
};

struct CheckOptions {
  // The rules of the tables the entries make up, checked once the file's
  // structure is sound and no journal is pending.
  TableRules table_rules = TableRules::automatic;
  // The owner of an enciphered file: every unit is deciphered before any
  // check reads it.
  std::optional<std::string> owner{};
  CipherKind cipher = CipherKind::builtin;
};

}  // namespace brenvik::bqtcheck
