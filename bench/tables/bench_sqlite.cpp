// The workloads on SQLite: one table holding the Employee record image and
// the fields of its four keys, each key an index (unique ones unique, text
// compared without case as the NOCASE keys do), in rollback-journal mode
// with full synchronisation, the durability our commits give; in exclusive
// mode the database lock is kept from the first access on.

#include <sqlite3.h>

#include <cstdio>
#include <memory>

#include "tables/bench_stores.h"

namespace brenvik::bench {
namespace {

// Holds one prepared statement and finalizes it at the end of the scope, failed workloads
// included. Copying is barred because two owners would finalize the same handle twice. A statement
// that could not be prepared is null and tests false.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return stmt_; }
  explicit operator bool() const { return stmt_ != nullptr; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

class SqliteStore final : public Store {
 public:
  SqliteStore(const std::string& path, Sharing sharing) {
    // ok_ stays false on this way out; the destructor still closes, as SQLite asks even of a
    // handle whose open failed.
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) return;
    // The chain stops at the first statement that fails. The table is created without IF NOT
    // EXISTS, so the path must not hold one already; the locking mode comes first so that it is in
    // force when the later statements touch the file.
    ok_ = (sharing == Sharing::shared || exec("PRAGMA locking_mode=EXCLUSIVE")) &&
          exec("PRAGMA journal_mode=DELETE") && exec("PRAGMA synchronous=FULL") &&
          exec("CREATE TABLE emp(payer INTEGER NOT NULL, autoinc INTEGER NOT NULL, user_id TEXT NOT NULL,"
               " name01 TEXT NOT NULL, rec BLOB NOT NULL)") &&
          exec("CREATE UNIQUE INDEX keyname ON emp(payer, name01 COLLATE NOCASE, autoinc)") &&
          exec("CREATE UNIQUE INDEX keyuser ON emp(payer, user_id COLLATE NOCASE, autoinc)") &&
          exec("CREATE UNIQUE INDEX keyautoinc ON emp(autoinc)") &&
          exec("CREATE INDEX keypayer ON emp(payer, autoinc)");
  }
  ~SqliteStore() override { sqlite3_close(db_); }

  bool ok() const { return ok_; }
  std::string name() const override { return "SQLite"; }

  long long bulk_load(std::int32_t first, std::int32_t count, std::int32_t payers) override {
    if (!exec("BEGIN")) return -1;
    if (insert(first, count, payers) < 0) {
      exec("ROLLBACK");
      return -1;
    }
    if (!exec("COMMIT")) return -1;
    return count;
  }

  long long add_each_committed(std::int32_t first, std::int32_t count, std::int32_t payers) override {
    // Without a BEGIN, SQLite commits each INSERT by itself.
    return insert(first, count, payers);
  }

  long long random_reads(const std::vector<std::int32_t>& ids) override {
    Statement s(db_, "SELECT rec FROM emp WHERE autoinc = ?");
    if (!s) return fail();
    for (std::int32_t id : ids) {
      sqlite3_bind_int(s.get(), 1, id);
      // An id with no record is a failure, so the ids must lie within the numbers loaded before.
      if (sqlite3_step(s.get()) != SQLITE_ROW) return fail();
      (void)sqlite3_column_blob(s.get(), 0);
      // The statement is prepared once and used for every id; a new value can only be bound after
      // the reset.
      sqlite3_reset(s.get());
    }
    return static_cast<long long>(ids.size());
  }

  long long scan_in_key_order() override {
    // The ORDER BY repeats the columns and collation of the keyname index, so SQLite can follow
    // the index instead of sorting.
    Statement s(db_, "SELECT rec FROM emp ORDER BY payer, name01 COLLATE NOCASE, autoinc");
    if (!s) return fail();
    long long n = 0;
    while (sqlite3_step(s.get()) == SQLITE_ROW) {
      (void)sqlite3_column_blob(s.get(), 0);
      ++n;
    }
    return n;
  }

  long long payer_range(std::int32_t payer) override {
    // The keypayer index serves both the payer test and the order.
    Statement s(db_, "SELECT rec FROM emp WHERE payer = ? ORDER BY autoinc");
    if (!s) return fail();
    sqlite3_bind_int(s.get(), 1, payer);
    long long n = 0;
    while (sqlite3_step(s.get()) == SQLITE_ROW) {
      (void)sqlite3_column_blob(s.get(), 0);
      ++n;
    }
    return n;
  }

 private:
  bool exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    std::fprintf(stderr, "bench: SQLite: %s: %s\n", sql, message != nullptr ? message : "?");
    // SQLite allocates the message and leaves the freeing to the caller; freeing null does
    // nothing.
    sqlite3_free(message);
    return false;
  }
  long long fail() {
    std::fprintf(stderr, "bench: SQLite: %s\n", sqlite3_errmsg(db_));
    return -1;
  }
  // Knows nothing of transactions: under bulk_load's BEGIN all rows wait for one COMMIT, and
  // called alone each row is committed as it is added.
  long long insert(std::int32_t first, std::int32_t count, std::int32_t payers) {
    Statement s(db_, "INSERT INTO emp(payer, autoinc, user_id, name01, rec) VALUES(?, ?, ?, ?, ?)");
    if (!s) return fail();
    for (std::int32_t i = first; i < first + count; ++i) {
      const std::vector<std::uint8_t> image = employee_image(i, payers);
      const std::string user = image_text(image, kUserIdOffset, kUserIdLength);
      const std::string name = image_text(image, kName01Offset, kName01Length);
      sqlite3_bind_int(s.get(), 1, image_payer(image));
      sqlite3_bind_int(s.get(), 2, i);
      // SQLITE_TRANSIENT has SQLite copy each value, so the bindings do not depend on locals that
      // end with this pass.
      sqlite3_bind_text(s.get(), 3, user.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(s.get(), 4, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_blob(s.get(), 5, image.data(), static_cast<int>(image.size()), SQLITE_TRANSIENT);
      if (sqlite3_step(s.get()) != SQLITE_DONE) return fail();
      sqlite3_reset(s.get());
    }
    return count;
  }

  sqlite3* db_ = nullptr;
  bool ok_ = false;
};

}  // namespace

std::unique_ptr<Store> make_sqlite_store(const std::string& path, Sharing sharing) {
  auto store = std::make_unique<SqliteStore>(path, sharing);
  if (!store->ok()) return nullptr;
  return store;
}

}  // namespace brenvik::bench
