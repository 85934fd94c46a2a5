/*
 * Exercises the life of a driver block hung on a runtime file block: attach creates and links it,
 * detach unlinks and frees it, and allocate and bind are the two halves of the same work. A test
 * typically builds a TestFile, attaches it through a DriverProfile, looks at both the block and
 * the file's descriptors, and detaches before the TestFile goes away. Side effects that leave
 * nothing to look at, such as activation calls and secret wipes, are logged by the helper types
 * below and compared as plain values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "binding_fixture.h"
#include "drivers/base/driver_binding.h"
#include "drivers/base/file_state.h"
#include "runtime/error_codes.h"

namespace brenvik::drivers {
namespace {

using namespace testing;
using runtime::TypeCode;

// A record that attaches without complaint; tests that need a refusal declare a String of 15001
// instead. One test also gives the label T:B to a blob memo, so the two labels have to be kept in
// step.
std::vector<Entry> two_fields() {
  return {field(fixed(TypeCode::Long, "T:A")), field(text(TypeCode::String, 10, "T:B"))};
}

// Records what the base library asks of the runtime's transactions.
struct RecordingActivation : FileActivation {
  // Kept in call order with the mode inside the text, so one vector comparison checks the
  // sequence, the argument and that nothing extra was called.
  std::vector<std::string> calls;
  void activate(runtime::FileControlBlock&, std::uint32_t mode) override {
    calls.push_back("activate " + std::to_string(mode));
  }
  void deactivate(runtime::FileControlBlock&) override { calls.push_back("deactivate"); }
};

// Counts the driver's own parts of the blocks that are alive.
struct Counted : BlockExtension, DriverTrace {
  explicit Counted(int& alive) : alive_(alive) { ++alive_; }
  ~Counted() override { --alive_; }
  int& alive_;
};

// Every wipe of a secret seen through the test hook: its size and whether
// every byte was zero when it was about to be freed.
struct WipeLog {
  // The observer is a static function with no object behind it, so its log is static too and
  // carries over from test to test until SetUp clears it.
  static inline std::vector<std::pair<std::size_t, bool>> wipes;
  static void observe(std::span<const char> bytes) {
    // The bytes must be examined during the call, since the span refers to memory about to be
    // freed. all_of is true for an empty span, which is why the size is stored beside the flag.
    wipes.emplace_back(bytes.size(), std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == 0; }));
  }
};

class AttachDetach : public ::testing::Test {
 protected:
  void SetUp() override {
    profile_.name = "BRISQUET";
    profile_.activation = &activation_;
    WipeLog::wipes.clear();
    testing_hooks::set_secret_wipe_observer(&WipeLog::observe);
  }
  // The observer is set through a free function and would stay installed after the fixture is
  // gone. The threaded test below does not use this fixture, and the log has no lock.
  void TearDown() override { testing_hooks::set_secret_wipe_observer(nullptr); }

  // Declared before profile_, which holds a raw pointer to it, so it is destroyed after the
  // profile.
  RecordingActivation activation_;
  DriverProfile profile_;
};

// The descriptors belong to the TestFile and survive the detach, while the blocks they were
// pointed at do not. Detach therefore has to reset each descriptor as well as the file block.
TEST_F(AttachDetach, DetachLeavesNoPointerIntoFreedBlocks) {
  TestFile file(two_fields());
  file.add_key({"T:K1", {1}});
  file.add_key({"T:K2", {2, 1}});
  file.add_memo({"T:M", 100, 0});
  // Declared with size 0, yet after the attach a value pointer is expected for it just as for the
  // 100-byte memo.
  file.add_memo({"T:B", 0, runtime::kMemoBlob});
  ASSERT_EQ(attach(file.fcb(), profile_), 0);
  DrvFCB* block = file.block();
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->file, &file.fcb());
  for (const auto& d : file.keys()) EXPECT_NE(d.driver_key_block, nullptr);
  for (const auto& d : file.memos()) EXPECT_NE(d.value, nullptr);

  EXPECT_EQ(detach(file.fcb(), profile_), 0);
  EXPECT_EQ(file.fcb().driver_block, nullptr);
  EXPECT_EQ(attached_block(file.fcb()), nullptr);
  for (const auto& d : file.keys()) EXPECT_EQ(d.driver_key_block, nullptr);
  for (const auto& d : file.memos()) {
    EXPECT_EQ(d.driver_memo_block, nullptr);
    EXPECT_EQ(d.value, nullptr);
    EXPECT_EQ(d.number, 0);
  }
}

TEST_F(AttachDetach, OwnerCopyIsWipedBeforeItIsFreed) {
  // Eight characters and two blanks give the length 10 passed below; the array's own terminator is
  // not counted.
  static const char kOwner[] = "Secret99  ";
  TestFile file(two_fields());
  file.set_owner(kOwner, 10);  // blank-padded: the copy is "Secret99"
  ASSERT_EQ(attach(file.fcb(), profile_), 0);
  EXPECT_EQ(file.block()->owner.cipher_password(), "Secret99");
  // Attach must not drop a temporary copy of the owner on the way, or the log would already hold
  // an entry and the count of 1 below would fail.
  EXPECT_TRUE(WipeLog::wipes.empty());
  detach(file.fcb(), profile_);
  ASSERT_EQ(WipeLog::wipes.size(), 1u);
  EXPECT_EQ(WipeLog::wipes[0].first, 9u);  // the text and its terminator
  EXPECT_TRUE(WipeLog::wipes[0].second);
}

TEST_F(AttachDetach, ReloadingNamesWipesTheOldOwner) {
  TestFile file(two_fields());
  file.set_owner("first", runtime::kZeroTerminated);
  ASSERT_EQ(attach(file.fcb(), profile_), 0);
  file.set_owner("second", runtime::kZeroTerminated);
  // Called on a live block with no detach in between, so the old owner has to be wiped at the
  // moment it is replaced.
  load_names(*file.block());
  EXPECT_EQ(file.block()->owner.cipher_password(), "second");
  ASSERT_EQ(WipeLog::wipes.size(), 1u);
  // "first" is 5 characters, and its terminator makes 6.
  EXPECT_EQ(WipeLog::wipes[0].first, 6u);
  EXPECT_TRUE(WipeLog::wipes[0].second);
  detach(file.fcb(), profile_);
  // The second entry comes from detach releasing "second".
  EXPECT_EQ(WipeLog::wipes.size(), 2u);
}

TEST_F(AttachDetach, FailedAttachWipesTheOwnerToo) {
  TestFile file({field(text(TypeCode::String, 15001, "T:S"))});
  file.set_owner("pw", runtime::kZeroTerminated);
  // The single wipe below shows that the owner had already been copied when the record was
  // refused, so the failure path has to release it as detach would.
  EXPECT_EQ(attach(file.fcb(), profile_), runtime::kInvalidRecordDeclaration);
  ASSERT_EQ(WipeLog::wipes.size(), 1u);
  EXPECT_TRUE(WipeLog::wipes[0].second);
}

TEST_F(AttachDetach, NamesAreCopiedFromTheFileBlock) {
  TestFile file(two_fields());
  // The leading byte is the length, 6 for "/FOO=1". The hex escape ends at the slash; text
  // starting with a digit or a letter from A to F would be swallowed into the escape.
  file.fcb().driver_string = "\x06/FOO=1";
  file.fcb().driver_string_length = runtime::kLengthPrefixed;
  ASSERT_EQ(attach(file.fcb(), profile_), 0);
  const DrvFCB& b = *file.block();
  EXPECT_EQ(b.file_name, "TEST.BQT");
  EXPECT_EQ(b.driver_string, "/FOO=1");
  EXPECT_FALSE(b.owner.present());
  EXPECT_EQ(b.profile, &profile_);
  detach(file.fcb(), profile_);
}

TEST_F(AttachDetach, AttributesAreCopied) {
  // The file block and the driver block have separate sets of flag constants, so each row pairs an
  // input with its translation.
  struct Case {
    std::uint8_t file;
    std::uint8_t block;
  };
  for (const Case& c : std::vector<Case>{
           {runtime::kFileEncrypt, fcb_attr::kEncrypt},
           {runtime::kFileCreate | runtime::kFileReclaim, fcb_attr::kCreate | fcb_attr::kReclaim},
           {runtime::kFileThread | runtime::kFileOem, fcb_attr::kThread | fcb_attr::kOem},
           {runtime::kFileReserved40, fcb_attr::kReserved40},
       }) {
    TestFile file(two_fields(), c.file);
    ASSERT_EQ(attach(file.fcb(), profile_), 0);
    // The whole byte is compared, so a stray extra bit fails too. The cast to int makes the
    // message show a number rather than a character.
    EXPECT_EQ(file.block()->attributes, c.block) << int(c.file);
    detach(file.fcb(), profile_);
  }
}

TEST_F(AttachDetach, RegistersOnSuccessAndUnregistersAlways) {
  TestFile good(two_fields());
  ASSERT_EQ(attach(good.fcb(), profile_), 0);
  EXPECT_EQ(activation_.calls, (std::vector<std::string>{"activate 0"}));
  // A second attach keeps the block and registers nothing more.
  DrvFCB* block = good.block();
  EXPECT_EQ(attach(good.fcb(), profile_), 0);
  EXPECT_EQ(good.block(), block);
  detach(good.fcb(), profile_);
  // Detaching a file without a block still unregisters it.
  detach(good.fcb(), profile_);
  EXPECT_EQ(activation_.calls, (std::vector<std::string>{"activate 0", "deactivate", "deactivate"}));

  activation_.calls.clear();
  TestFile bad({field(text(TypeCode::String, 15001, "T:S"))});
  EXPECT_NE(attach(bad.fcb(), profile_), 0);
  // A failed attach does not get as far as activating, but its cleanup still deactivates, so the
  // runtime side must accept a deactivate with no activate before it.
  EXPECT_EQ(activation_.calls, (std::vector<std::string>{"deactivate"}));
}

TEST_F(AttachDetach, DriverPartsAndTraceLiveAsLongAsTheirBlocks) {
  int alive = 0;
  // The factories keep a reference to the local counter while profile_ outlives this body, so
  // attaching and detaching through them has to be finished before the test returns.
  profile_.make_file_extension = [&](DrvFCB&) { return std::make_unique<Counted>(alive); };
  profile_.make_key_extension = [&](DrvKCB&) { return std::make_unique<Counted>(alive); };
  profile_.make_memo_extension = [&](DrvMCB&) { return std::make_unique<Counted>(alive); };
  profile_.make_trace = [&](DrvFCB&) { return std::make_unique<Counted>(alive); };
  TestFile file(two_fields());
  file.add_key({"T:K1", {1}});
  file.add_key({"T:K2", {2}});
  file.add_memo({"T:M", 10, 0});
  ASSERT_EQ(attach(file.fcb(), profile_), 0);
  EXPECT_EQ(alive, 5);  // file, trace, two keys, one memo
  // Looks at the second key, so an extension given to the first key alone would not pass.
  EXPECT_NE(extension_as<Counted>(file.block()->keys[1].extension), nullptr);
  detach(file.fcb(), profile_);
  EXPECT_EQ(alive, 0);
}

TEST_F(AttachDetach, AllocatedBlockBindsNothingUntilBound) {
  TestFile file(two_fields());
  file.add_key({"T:K1", {1}});
  // Only the first half of an attach: the block exists and has its names, but fields and keys are
  // empty, the descriptors are untouched and nothing has been activated.
  ASSERT_EQ(allocate_control_block(file.fcb(), profile_), 0);
  DrvFCB* block = file.block();
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(block->fields.empty());
  EXPECT_TRUE(block->keys.empty());
  EXPECT_EQ(file.keys()[0].driver_key_block, nullptr);
  EXPECT_EQ(block->file_name, "TEST.BQT");
  EXPECT_TRUE(activation_.calls.empty());
  ASSERT_EQ(bind(file.fcb(), nullptr, true), 0);
  EXPECT_EQ(block->fields.size(), 2u);
  // The descriptor holds the address of the element inside the block's key container, so that
  // container must not move its elements once the descriptors are bound.
  EXPECT_EQ(file.keys()[0].driver_key_block, &block->keys[0]);
  // Binding again replaces the blocks; the descriptor follows the new one.
  ASSERT_EQ(bind(file.fcb(), nullptr, false), 0);
  EXPECT_EQ(file.keys()[0].driver_key_block, &block->keys[0]);
  detach(file.fcb(), profile_);
}

TEST_F(AttachDetach, StrayControlBlockPointerIsNeverFollowed) {
  TestFile file(two_fields());
  // Far smaller than a DrvFCB, so attached_block has to reject the address without reading through
  // it.
  int not_a_block = 0;
  file.fcb().driver_block = &not_a_block;
  EXPECT_EQ(attached_block(file.fcb()), nullptr);
  // The next operation attaches a real block over it.
  ASSERT_EQ(attach(file.fcb(), profile_), 0);
  EXPECT_NE(file.fcb().driver_block, &not_a_block);
  // A copy of the file block names the same block but is not the block it is attached to.
  runtime::FileControlBlock copy = file.fcb();
  EXPECT_EQ(attached_block(copy), nullptr);
  DrvFCB* old = file.block();
  detach(file.fcb(), profile_);
  // After DESTROY the old pointer is dead, even if someone kept it.
  file.fcb().driver_block = old;
  EXPECT_EQ(attached_block(file.fcb()), nullptr);
  file.fcb().driver_block = nullptr;
}

TEST_F(AttachDetach, StateWordsServeTheStateRules) {
  TestFile file(two_fields());
  // A key without components; the index flag alone has to show up as kDynamicIndex in the key's
  // state view.
  file.add_key({"T:K", {}, runtime::kKeyIndex});
  ASSERT_EQ(attach(file.fcb(), profile_), 0);
  DrvFCB& b = *file.block();
  EXPECT_EQ(b.state, 0u);
  // update_state is given the view while the results are read from b, so the view has to refer to
  // the block's own state words and not to copies.
  StateView view = b.state_view();
  const int open = static_cast<int>(DriverOpcode::OPEN);
  ASSERT_EQ(check_state(view, nullptr, open, ""), kCheckGoOn);
  update_state(view, nullptr, open, 0, false);
  EXPECT_NE(b.state & file_state::kOpen, 0u);
  EXPECT_NE(b.touched & touched::kClearsError, 0u);
  KeyStateView key = b.keys[0].state_view();
  EXPECT_EQ(key.owner, &b);
  // Masked before comparing, so other attribute bits may be set without failing the test.
  EXPECT_EQ(key.attributes & key_attr::kDynamicIndex, key_attr::kDynamicIndex);
  detach(file.fcb(), profile_);
}

// Each thread has its own instance of a file; the live-block registry is
// the one thing they share.
TEST(AttachDetachThreads, ThreadsAttachAndDetachTheirOwnFiles) {
  DriverProfile profile;
  profile.name = "BRISQUET";
  std::vector<std::thread> threads;
  // One counter per thread, sized before the threads start, so each thread writes its own element
  // and the vector is not reallocated under them.
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&profile, &failures, t] {
      TestFile file(two_fields());
      file.add_key({"T:K", {1}});
      for (int i = 0; i < 50; ++i) {
        // Failures are counted here and asserted once after the joins. With 4 threads of 50
        // rounds, 200 attach and detach pairs go through the registry.
        if (attach(file.fcb(), profile) != 0 || attached_block(file.fcb()) == nullptr) ++failures[t];
        detach(file.fcb(), profile);
        if (attached_block(file.fcb()) != nullptr || file.keys()[0].driver_key_block != nullptr) ++failures[t];
      }
    });
  // Joining first makes the threads' writes to failures visible to the comparison below.
  for (auto& th : threads) th.join();
  EXPECT_EQ(failures, std::vector<int>(4, 0));
}

}  // namespace
}  // namespace brenvik::drivers
