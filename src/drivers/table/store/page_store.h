#pragma once
// What the entry B-tree needs from the page cache of a table file. The B-tree
// never reads or writes the file itself: it asks the store for pages by number,
// changes their in-page trees and tells the store which pages changed.
//
// Lifetime rule the B-tree relies on (and keeps to):
//  - a reference to a DIRTY page stays valid until that page is freed or the
//    cache is dropped (dirty pages are never evicted before their commit);
//  - a reference to a CLEAN page stays valid only until the next call of
//    root_page, load_page, new_page or free_page, any of which may evict
//    clean pages or (free_page) move pages to other numbers;
//  - destroying a cached page (eviction, commit, freeing, dropping the cache)
//    must destroy its PageTree, which detaches the cursors positioned in it.
//
// Page numbers are block numbers, or negative temporary numbers for pages that
// have no place in the file yet.

#include <cstdint>

#include "drivers/table/store/page_tree.h"

namespace brenvik::table {

class PageStore {
 public:
  virtual ~PageStore() = default;

  // GetRootPage: makes the header current (re-reading it drops a stale cache;
  // engine status 1013 when it cannot be read) and answers the root page's
  // number. A file that was never committed gets its root here: a new dirty
  // leaf with a temporary number that holds the LowEntry.
  virtual PageNumber root_page() = 0;

  // LoadPage: the cached page `page`, read and decoded (PageTree built from
  // the decoded TablePage) when it is not cached. Raises the cache's engine
  // statuses on read or format failures.
  virtual PageTree& load_page(PageNumber page) = 0;

  // The page if it is in memory now (counted as a use), else null: it never
  // reads, decodes or evicts. A store without a cache of its own answers null.
  virtual PageTree* cached_page(PageNumber page) {
    (void)page;
    return nullptr;
  }

  // MarkPageDirty: the page (one this store answered) joins the changes of the
  // next commit and stays cached until then; sets the file's dirty flag.
  // Nothing when it is already dirty.
  virtual void mark_dirty(PageTree& page) = 0;

  // A new, empty, dirty page of `level` numbered with the next temporary
  // block number (the file's temporary counter, decremented first).
  virtual PageTree& new_page(std::uint8_t level) = 0;

  // Removes a page that became empty: frees its place in the file
  // (FreePagePlace; nothing for a temporary number; this may move another page
  // into the hole and so change that page's number and its parent separator)
  // and destroys the cached page.
  virtual void free_page(PageNumber page) = 0;

  // Set while the file was last used for reading; every change is refused in
  // that state, with the status the operation names.
  virtual bool in_read_state() const = 0;

  // Makes sure the header can be read (ReadTableHeader under the access lock);
  // raises engine status `status` when it cannot.
  virtual void require_header(int status) = 0;
};

}  // namespace brenvik::table
