// A fault inside a change through one handle abandons the changes of the
// whole table file, so every other handle on that file must be refused too,
// not only the one that met the fault.

#include <cstring>
#include <fstream>

#include "drivers/table/journal/table_file.h"
#include "drivers/table/store/btree.h"
#include "drivers/table/store/entry_keys.h"
#include "drivers/table/tables/table_listing.h"
#include "table_driver_fixture.h"

namespace brenvik::table_driver::testing {
namespace {

constexpr std::size_t kPayer = 0;
constexpr std::size_t kAutoInc = 4;
constexpr std::size_t kName01 = 65;

class SharedDamage : public TableDriverTest {
 protected:
  void fill(DriverFile& f, std::int32_t id, std::string_view name) {
    f.instance().clear_record();
    const std::int32_t payer = 1;
    std::memcpy(f.instance().record().data() + kPayer, &payer, 4);
    std::memcpy(f.instance().record().data() + kAutoInc, &id, 4);
    std::memcpy(f.instance().record().data() + kName01, name.data(), name.size());
  }
  // The file offset of the leaf page that holds the record's entry, found
  // with an engine of the test's own over the file as it lies on disk.
  std::uint64_t leaf_offset_of_record(std::uint32_t nth_record) {
    table::TableFile f;
    EXPECT_EQ(f.open(file("EMP.BQT"), kReadOnlyDenyNone), 0);
    const std::optional<std::uint32_t> table = table::find_table_number(f, "UNNAMED");
    EXPECT_TRUE(table.has_value());
    // Table and record numbers come from one counter: the table took the first.
    const table::Bytes key = table::record_key(*table, *table + nth_record);
    table::BTree tree(f);
    EXPECT_NE(tree.find_entry(key), nullptr);
    const std::uint64_t offset = 512 + 256 * static_cast<std::uint64_t>(tree.locate(key).page->number());
    EXPECT_EQ(f.close(), 0);
    return offset;
  }
};

TEST_F(SharedDamage, AFaultInAChangeRefusesEveryHandleOfTheFile) {
  auto a = employee("EMP");
  runtime::file_create(a->fcb());
  runtime::file_open(a->fcb(), kReadWriteDenyNone);
  for (int id = 1; id <= 200; ++id) {
    fill(*a, id, "NAME");
    runtime::file_add(a->fcb());
    ASSERT_EQ(error_code(), 0) << id;
  }
  auto b = employee("EMP");
  runtime::file_open(b->fcb(), kReadWriteDenyNone);
  ASSERT_EQ(error_code(), 0);
  ASSERT_EQ(runtime::file_records(b->fcb()), 200);
  fill(*a, 100, "NAME");
  runtime::file_get_key(a->fcb(), a->key(2));  // KEYAUTOINC
  ASSERT_EQ(error_code(), 0);

  // Garbage over record 100's leaf, and a header that another station
  // changed, so the cached pages are dropped and the leaf is read again.
  const std::uint64_t leaf = leaf_offset_of_record(100);
  damaged_on_purpose(file("EMP.BQT"));
  {
    std::fstream f(file("EMP.BQT"), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(leaf));
    const std::string garbage(256, '\x5A');
    f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    std::uint32_t counter = 0;
    f.seekg(24);
    f.read(reinterpret_cast<char*>(&counter), 4);
    counter += 2;
    f.seekp(24);
    f.write(reinterpret_cast<const char*>(&counter), 4);
  }

  std::memcpy(a->instance().record().data() + kName01, "OTHER", 5);
  runtime::file_put(a->fcb());
  ASSERT_EQ(error_code(), runtime::kFileSystemError) << "the PUT meets the damaged leaf";
  clear_error();
  // B's count lies on an intact page, yet the file's changes were abandoned
  // under it: B is refused until it opens the file again.
  runtime::file_records(b->fcb());
  EXPECT_EQ(error_code(), runtime::kFileSystemError);
  EXPECT_EQ(runtime::current_thread_context().errors().file_error_code(), "2407");
  clear_error();
  runtime::file_close(b->fcb());
  EXPECT_EQ(error_code(), 0);
  runtime::file_close(a->fcb());
  clear_error();
}

}  // namespace
}  // namespace brenvik::table_driver::testing
