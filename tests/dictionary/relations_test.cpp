// The relation objects over real table files: which files open together,
// the payer's cascade to its employees in one transaction, a cascade that
// fails half-way, and two threads on the same files through their own objects.

#include <set>
#include <thread>

#include "support/dictionary_fixture.h"
#include "runtime/error_codes.h"
#include "runtime/file_statements.h"

namespace brenvik::dictionary::testing {
namespace {

using runtime::FileOperation;
using T = RecordType;

// Small builders and readers for an office of payers and employees. They neither open nor close
// files, so a test has to open the family through its relations first. They also work in the
// thread's shared record buffers, so each call replaces the current record of its file.
class Relations : public DictionaryTest {
 protected:
  // Returns the number the payer got and leaves that payer in the buffer. A test that wants
  // another one must fetch it again.
  std::int64_t add_payer(std::string_view name) {
    DictionaryFile& payer = file(T::Payer);
    EXPECT_EQ(payer.PrimeRecord(), 0);
    payer.Fields().set_text("SLIPNAME_01", name);
    EXPECT_EQ(payer.Insert(), 0);
    return payer.Fields().integer("AUTOINC");
  }
  // Priming comes first because it clears the record; a link or name set before it would be lost.
  std::int64_t add_employee(std::int64_t payer, std::string_view name) {
    DictionaryFile& emp = file(T::Employee);
    EXPECT_EQ(emp.PrimeRecord(), 0);
    emp.Fields().set_integer("PAYERAUTOINC", payer);
    emp.Fields().set_text("NAME_01", name);
    EXPECT_EQ(emp.Insert(), 0);
    return emp.Fields().integer("AUTOINC");
  }
  // The tag carries the payer's number, so a cascade that wrongly took tags along would find this
  // one.
  void add_tag(std::int64_t payer) {
    DictionaryFile& tag = file(T::TagFile_);
    EXPECT_EQ(tag.PrimeRecord(), 0);
    tag.Fields().set_integer("USR", 1);
    tag.Fields().set_integer("TBL", 7);
    tag.Fields().set_integer("PTR", payer);
    tag.Fields().set_integer("PAYERAUTOINC", payer);
    EXPECT_EQ(tag.Insert(), 0);
  }
  void add_print_sequence(std::int64_t payer, std::int64_t employee) {
    DictionaryFile& one = file(T::PrintOne45);
    EXPECT_EQ(one.PrimeRecord(), 0);
    one.Fields().set_integer("USER", 1);
    one.Fields().set_integer("TAGNUMBER", 501);
    one.Fields().set_integer("PAYERAUTOINC", payer);
    one.Fields().set_integer("RCPTAUTOINC", employee);
    EXPECT_EQ(one.Insert(), 0);
  }
  // Counts all records of the table, whoever they belong to.
  std::int32_t records(T type) { return runtime::file_records(file(type).File()); }
  // Besides answering whether the payer exists, a successful call makes it the current record. The
  // delete and update tests rely on that to choose their payer.
  bool fetch_payer(std::int64_t number) {
    file(T::Payer).Fields().set_integer("AUTOINC", number);
    return file(T::Payer).TryFetch(file(T::Payer).Key("KEYAUTOINC")) == 0;
  }
  // Walks KEYPAYER, which sorts by payer and then by employee number, and stops at the first
  // record of another payer or at the end. It moves the employee file's position and buffer.
  std::vector<std::int64_t> employees_of(std::int64_t payer) {
    std::vector<std::int64_t> out;
    DictionaryFile& emp = file(T::Employee);
    // Without the clear, an AUTOINC left from an earlier record could start the walk in the middle
    // of the payer's employees.
    runtime::file_clear(emp.File());
    emp.Fields().set_integer("PAYERAUTOINC", payer);
    runtime::file_set_key_key(emp.File(), emp.Key("KEYPAYER"));
    while (emp.TryNext() == 0 && emp.Fields().integer("PAYERAUTOINC") == payer)
      out.push_back(emp.Fields().integer("AUTOINC"));
    return out;
  }

  // Payer A with three employees, one tag and two print-sequence records;
  // payer B with one employee.
  void office() {
    // The family stays open when office() returns, and each test closes it again.
    ASSERT_EQ(relations(T::Payer).OpenRelated(), 0);
    a_ = add_payer("ALPHA");
    b_ = add_payer("BETA");
    const std::int64_t first = add_employee(a_, "ONE");
    add_employee(a_, "TWO");
    add_employee(a_, "THREE");
    add_employee(b_, "OTHER");
    add_tag(a_);
    add_print_sequence(a_, first);
    // Employees are numbered in the order they are added, so first + 1 is TWO.
    add_print_sequence(a_, first + 1);
  }

  std::int64_t a_ = 0;
  std::int64_t b_ = 0;
};

// Opening by way of any relation reaches the whole connected family, here six files, and raises
// each use count by one. It must end even though payer and employee refer to each other.
TEST_F(Relations, OpeningAFileWithItsRelationsOpensItsWholeFamilyOnce) {
  ASSERT_EQ(relations(T::Payer).OpenRelated(), 0);
  for (T t : {T::Payer, T::Employee, T::TagFile_, T::PrintOne45, T::TagSet_, T::TagFilePos_})
    EXPECT_EQ(file(t).UseCount(), 1) << record_type(t).name;
  for (T t : {T::Users, T::Lookup, T::Transmitter, T::Payer2}) EXPECT_EQ(file(t).UseCount(), 0) << record_type(t).name;
  ASSERT_EQ(relations(T::Employee).OpenRelated(), 0);
  // Opening from the employee's side also reached the payer, so its count is now one for each
  // OpenRelated. Each CloseRelated gives one back.
  EXPECT_EQ(file(T::Payer).UseCount(), 2);
  relations(T::Employee).CloseRelated();
  relations(T::Payer).CloseRelated();
  for (T t : {T::Payer, T::Employee, T::TagFile_, T::PrintOne45, T::TagSet_, T::TagFilePos_})
    EXPECT_EQ(file(t).UseCount(), 0) << record_type(t).name;
  // Users has no relations: it opens alone.
  ASSERT_EQ(relations(T::Users).OpenRelated(), 0);
  EXPECT_EQ(file(T::Users).UseCount(), 1);
  EXPECT_EQ(file(T::Payer).UseCount(), 0);
  relations(T::Users).CloseRelated();
}

// The cascade runs from the record in the payer's buffer. BETA and its employee are there to show
// that nothing beyond the link value is touched.
TEST_F(Relations, DeletingAPayerDeletesExactlyItsEmployeesInOneTransaction) {
  office();
  ASSERT_TRUE(fetch_payer(a_));
  // Drops the calls made while filling the files, so the order checked below belongs to the delete
  // alone.
  tap().reset();
  ASSERT_EQ(relations(T::Payer).DeleteWithRelated(), 0);
  EXPECT_TRUE(shown().empty());

  EXPECT_FALSE(fetch_payer(a_));
  EXPECT_TRUE(fetch_payer(b_));
  EXPECT_TRUE(employees_of(a_).empty());
  EXPECT_EQ(employees_of(b_).size(), 1u);
  // Four employees were added and ALPHA's three are gone.
  EXPECT_EQ(records(T::Employee), 1);
  // Tags and print sequences are not the payer's to take along.
  EXPECT_EQ(records(T::TagFile_), 1);
  EXPECT_EQ(records(T::PrintOne45), 2);

  // Every delete sits between the transaction's start and its end.
  std::vector<FileOperation> order;
  for (const fakes::TappedCall& c : tap().calls())
    if (c.operation == FileOperation::StartTransaction || c.operation == FileOperation::Delete ||
        c.operation == FileOperation::EndTransaction)
      order.push_back(c.operation);
  // Four deletes: three employees and the payer itself. One outside the pair could not be undone
  // if a later one failed.
  EXPECT_EQ(order, (std::vector<FileOperation>{FileOperation::StartTransaction, FileOperation::Delete,
                                               FileOperation::Delete, FileOperation::Delete, FileOperation::Delete,
                                               FileOperation::EndTransaction}));
  relations(T::Payer).CloseRelated();
  expect_sound_table_files(data.path());
}

TEST_F(Relations, ACascadeThatFailsHalfWayLeavesEveryFileAsItWas) {
  office();
  ASSERT_TRUE(fetch_payer(a_));
  // The second employee's delete fails, as a failing disk would make it.
  tap().plan({FileOperation::Delete, "T4EC150.BQT", 1, runtime::kFileSystemError});
  messages.clear();
  EXPECT_EQ(relations(T::Payer).DeleteWithRelated(), runtime::kFileSystemError);

  // The payer was never reached, but the first employee was; finding all three again proves the
  // rollback.
  EXPECT_TRUE(fetch_payer(a_));
  EXPECT_EQ(employees_of(a_).size(), 3u);
  EXPECT_EQ(records(T::Employee), 4);
  EXPECT_EQ(records(T::Payer), 2);
  EXPECT_EQ(records(T::TagFile_), 1);
  // The message names the file that refused.
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].rfind("Record was not deleted|", 0), 0u) << shown()[0];
  EXPECT_NE(shown()[0].find("T4EC150.BQT"), std::string::npos) << shown()[0];
  relations(T::Payer).CloseRelated();

  // Closed and opened again, the files hold what they held before.
  ASSERT_EQ(relations(T::Payer).OpenRelated(), 0);
  EXPECT_EQ(records(T::Employee), 4);
  EXPECT_EQ(records(T::Payer), 2);
  relations(T::Payer).CloseRelated();
  expect_sound_table_files(data.path());
}

// Payer2 is a second file object over the payer's file, with its own buffer. If the cascade took
// the link value from Payer's buffer, BETA's employee would be deleted and ALPHA's three would
// stay.
TEST_F(Relations, AnAliasDeletesWithItsOriginalsRelations) {
  office();
  relations(T::Payer).CloseRelated();
  ASSERT_EQ(relations(T::Payer2).OpenRelated(), 0);
  DictionaryFile& payer2 = file(T::Payer2);
  // The original's buffer holds another payer; the alias's record decides.
  ASSERT_EQ(relations(T::Payer).OpenRelated(), 0);
  ASSERT_TRUE(fetch_payer(b_));
  payer2.Fields().set_integer("AUTOINC", a_);
  ASSERT_EQ(payer2.TryFetch(payer2.Key("KEYAUTOINC")), 0);
  ASSERT_EQ(relations(T::Payer2).DeleteWithRelated(), 0);
  EXPECT_EQ(file(T::Payer).Fields().integer("AUTOINC"), b_);  // left as it was
  EXPECT_TRUE(employees_of(a_).empty());
  EXPECT_EQ(employees_of(b_).size(), 1u);
  relations(T::Payer).CloseRelated();
  relations(T::Payer2).CloseRelated();
}

// Both threads insert for the same payer at the same time, so the numbering and the key updates of
// one employee file are put under contention.
TEST_F(Relations, TwoThreadsUseTheSameFilesThroughTheirOwnObjects) {
  ASSERT_EQ(relations(T::Payer).OpenRelated(), 0);
  const std::int64_t payer = add_payer("SHARED");
  // The main thread lets go of the files, so each worker opens them through its own dictionary.
  relations(T::Payer).CloseRelated();

  constexpr int kEach = 25;
  // One worker's whole life: set up this thread's dictionary, open, insert, close and take the
  // dictionary down. Everything goes through thread_dictionary(), as the fixture's helpers would
  // hand out the objects of the main thread.
  auto station = [payer] {
    InitDictionary();
    ThreadDictionary& mine = thread_dictionary();
    int added = 0;
    if (mine.relations(T::Employee).OpenRelated() == 0) {
      DictionaryFile& emp = mine.file(T::Employee);
      for (int i = 0; i < kEach; ++i) {
        // The number is drawn here and stored only by the Insert below, so the other thread can
        // step in between. A failure ends the loop and shows up as a count below kEach.
        if (emp.PrimeRecord() != 0) break;
        emp.Fields().set_integer("PAYERAUTOINC", payer);
        emp.Fields().set_text("NAME_01", "N" + std::to_string(i));
        if (emp.Insert() == 0) ++added;
      }
      mine.relations(T::Employee).CloseRelated();
    }
    KillDictionary();
    return added;
  };
  int first = 0;
  int second = 0;
  // Each thread writes its own variable, and both are read only after the joins, so no lock is
  // needed.
  std::thread a([&] { first = station(); });
  std::thread b([&] { second = station(); });
  a.join();
  b.join();
  EXPECT_EQ(first, kEach);
  EXPECT_EQ(second, kEach);
  ASSERT_EQ(relations(T::Payer).OpenRelated(), 0);
  const std::vector<std::int64_t> numbers = employees_of(payer);
  // 2 x 25 = 50 records, so no insert that reported success was lost.
  EXPECT_EQ(numbers.size(), 2u * kEach);
  // No number was given to both.
  EXPECT_EQ(std::set<std::int64_t>(numbers.begin(), numbers.end()).size(), numbers.size());
  relations(T::Payer).CloseRelated();
  expect_sound_table_files(data.path());
}

// The modes the program's own relations do not use, on a payer-to-employee
// relation of the test's own over the same file objects.
class ModeRelations : public framework::FileRelations {
 public:
  // Keeps only references, so the dictionary and the employee relations must outlive this object.
  ModeRelations(ThreadDictionary& d, framework::FileRelations& employees, framework::RelationMode update,
                framework::RelationMode remove)
      : d_(d), employees_(employees), update_(update), remove_(remove) {}
  // Ties the payer's AUTOINC to the employee's PAYERAUTOINC, the first component of KEYPAYER. The
  // link is given as buffer addresses, so the object works on the buffers of the thread whose
  // dictionary it was given. AddLinkLongs names no relation and therefore has to follow its
  // AddRelation.
  void DeclareRelations() override {
    AddRelation(employees_, update_, remove_, d_.file(T::Employee).Key("KEYPAYER"));
    AddLinkLongs(d_.fields(T::Payer).address("AUTOINC"), d_.fields(T::Employee).address("PAYERAUTOINC"));
  }

 private:
  ThreadDictionary& d_;
  framework::FileRelations& employees_;
  framework::RelationMode update_;
  framework::RelationMode remove_;
};

// The four blocks build on each other and cannot be reordered: the first leaves the payer in
// place, the second renumbers it to 900, and the last two work on 900.
TEST_F(Relations, RestrictRefusesClearBlanksAndCascadeCarriesTheNewValue) {
  using framework::RelationMode;
  office();
  // Init and SetUp run after construction, because a base class constructor could not reach the
  // overridden DeclareRelations.
  auto with = [&](RelationMode update, RelationMode remove) {
    auto r = std::make_unique<ModeRelations>(d(), relations(T::Employee), update, remove);
    r->Init(file(T::Payer));
    r->SetUp();
    return r;
  };
  {
    auto restrict_delete = with(RelationMode::none, RelationMode::restrict);
    ASSERT_TRUE(fetch_payer(a_));
    messages.clear();
    // Refused because employees still refer to the payer; neither side may change.
    EXPECT_NE(restrict_delete->DeleteWithRelated(), 0);
    EXPECT_TRUE(fetch_payer(a_));
    EXPECT_EQ(employees_of(a_).size(), 3u);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].rfind("Referential Integrity Delete Error|This record is referenced from the file Employee.", 0),
              0u)
        << shown()[0];
  }
  {
    auto cascade_update = with(RelationMode::cascade, RelationMode::none);
    ASSERT_TRUE(fetch_payer(a_));
    // Changes the buffer only; the employees are still stored under the old number and have to be
    // found by it before they can move to 900.
    file(T::Payer).Fields().set_integer("AUTOINC", 900);
    ASSERT_EQ(cascade_update->UpdateWithRelated(), 0);
    EXPECT_TRUE(employees_of(a_).empty());
    EXPECT_EQ(employees_of(900).size(), 3u);
  }
  {
    auto restrict_update = with(RelationMode::restrict, RelationMode::none);
    ASSERT_TRUE(fetch_payer(900));
    // The employees linked to 900 forbid this change. Afterwards 901 must be nowhere, neither in
    // the buffer nor in the file.
    file(T::Payer).Fields().set_integer("AUTOINC", 901);
    messages.clear();
    EXPECT_NE(restrict_update->UpdateWithRelated(), 0);
    EXPECT_EQ(file(T::Payer).Fields().integer("AUTOINC"), 900);  // the link is put back
    EXPECT_TRUE(fetch_payer(900));
    EXPECT_FALSE(fetch_payer(901));
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].rfind("Referential Integrity Update Error|", 0), 0u) << shown()[0];
  }
  {
    auto clear_delete = with(RelationMode::none, RelationMode::clear);
    ASSERT_TRUE(fetch_payer(900));
    ASSERT_EQ(clear_delete->DeleteWithRelated(), 0);
    EXPECT_FALSE(fetch_payer(900));
    EXPECT_EQ(employees_of(0).size(), 3u);  // kept, linked to no payer
    // ALPHA's three unlinked employees and BETA's one: clearing removes no record.
    EXPECT_EQ(records(T::Employee), 4);
  }
  relations(T::Payer).CloseRelated();
  expect_sound_table_files(data.path());
}

}  // namespace
}  // namespace brenvik::dictionary::testing
