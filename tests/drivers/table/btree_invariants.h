#pragma once
// Checks a whole B-tree held by a MemoryPageStore: every page's own structure,
// levels, separators equal to their children's first keys, key ranges across
// pages, no empty or oversized page, no page outside the tree. Answers the
// problems found (empty when sound) and the leaf entries in order.

#include <string>
#include <vector>

#include "memory_page_store.h"

namespace brenvik::table::testing_support {

struct TreeReport {
  std::string problems;
  std::vector<PageEntry> entries;  // leaf entries in key order, LowEntry first
  int height = 0;                  // levels above the leaves
  std::size_t pages = 0;
};

inline void check_page(MemoryPageStore& store, PageNumber number, int level, const Bytes* lower,
                       const Bytes* upper, TreeReport& report) {
  PageTree& page = store.page(number);
  ++report.pages;
  std::string where = "page " + std::to_string(number) + ": ";
  if (std::string p = page.validate(); !p.empty()) report.problems += where + p + "\n";
  if (page.level() != level) report.problems += where + "level " + std::to_string(page.level()) + "\n";
  if (page_needs_split(page)) report.problems += where + "left oversized\n";
  if (page.empty()) {
    report.problems += where + "empty\n";
    return;
  }
  for (const TreeEntry* e = page.first(); e; e = e->next()) {
    if (lower && compare_keys(e->key(), *lower) < 0) report.problems += where + "key below its range\n";
    if (upper && compare_keys(e->key(), *upper) >= 0) report.problems += where + "key above its range\n";
  }
  if (page.is_leaf()) {
    for (const TreeEntry* e = page.first(); e; e = e->next()) report.entries.push_back(e->entry());
    return;
  }
  std::vector<std::pair<Bytes, PageNumber>> seps;
  for (const TreeEntry* e = page.first(); e; e = e->next()) seps.emplace_back(Bytes(e->key().begin(), e->key().end()), e->child());
  for (std::size_t i = 0; i < seps.size(); ++i) {
    PageTree& child = store.page(seps[i].second);
    if (!child.empty() && compare_keys(child.first()->key(), seps[i].first) != 0)
      report.problems += where + "separator " + std::to_string(i) + " differs from its child's first key\n";
    const Bytes* next_upper = i + 1 < seps.size() ? &seps[i + 1].first : upper;
    check_page(store, seps[i].second, level - 1, &seps[i].first, next_upper, report);
  }
}

inline TreeReport check_tree(MemoryPageStore& store) {
  TreeReport report;
  PageNumber root = store.root_page();
  PageTree& top = store.page(root);
  report.height = top.level();
  if (!top.is_leaf() && (top.empty() || !top.first()->key().empty()))
    report.problems += "root's first separator is not the LowEntry's\n";
  if (top.empty()) {
    report.pages = 1;
    if (std::string p = top.validate(); !p.empty()) report.problems += p;
    return report;
  }
  check_page(store, root, top.level(), nullptr, nullptr, report);
  if (report.pages != store.page_numbers().size())
    report.problems += std::to_string(store.page_numbers().size() - report.pages) + " pages outside the tree\n";
  if (report.entries.empty() || !report.entries.front().key().empty()) report.problems += "no LowEntry first\n";
  return report;
}

}  // namespace brenvik::table::testing_support
