/*
 * These tests pin the 191-byte registration images of the table, text and binary drivers. Expected
 * contents are listed field by field in driver_cases and compared with the built images, while a
 * coverage count checks the list itself. Further tests change one text at a time and rebuild, read
 * the name and feature bits back, and look up an exported record through the dynamic linker.
 */
#include "drivers/base/registration_record.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace brenvik::drivers {

// Proves the export macro: a record exported from this test binary (linked
// with -rdynamic) is found by its "$" name as a driver library's would be.
BRENVIK_EXPORT_REGISTRATION_RECORD(test_registration, "Tst$DrvReg", kBinaryDriverRegistration);

namespace {

// Expected bytes written out independently of the builder: a field is its
// offset and its bytes. Each driver's list must cover all 191 bytes once.
struct Field {
  // Counted from the start of the image; offset plus the number of bytes may not exceed 191.
  std::size_t offset;
  std::vector<std::uint8_t> bytes;
};

// Pads with zeros to the field's width: text(13, "bqtdict.so") gives ten characters and three
// zeros. The text must not be longer than width, because the copy takes its full length.
std::vector<std::uint8_t> text(std::size_t width, std::string_view s) {
  std::vector<std::uint8_t> out(width, 0);
  std::memcpy(out.data(), s.data(), s.size());
  return out;
}
std::vector<std::uint8_t> zeros(std::size_t n) { return std::vector<std::uint8_t>(n, 0); }

// Covers the image from 0x8C to its end: the last field starts at 0xBB and takes four bytes, which
// ends at 0xBF, or 191. The three arguments are four-byte little-endian values that follow each
// other from 0x92.
std::vector<Field> common_tail(std::vector<std::uint8_t> key, std::vector<std::uint8_t> memo,
                               std::vector<std::uint8_t> file) {
  return {
      {0x8C, zeros(2)},
      {0x8E, {50, 0, 0, 0}},
      {0x92, std::move(key)},
      {0x96, std::move(memo)},
      {0x9A, std::move(file)},
      {0x9E, zeros(12)},
      {0xAA, zeros(4)},             // capability lists: reached natively
      {0xAE, zeros(13)},            // no second companion library
      {0xBB, zeros(4)},             // interface routine: reached natively
  };
}

// One driver's image with the complete list of fields expected in it. The image is held by pointer
// and must outlive the case, which the namespace-level constants do.
struct DriverCase {
  std::string name;
  const RegistrationImage* image;
  std::vector<Field> fields;
};

std::vector<DriverCase> driver_cases() {
  // 65279 = FE FF, 65278 = FE FE; 0x7FFFFFFF and 0x7FFFFFFE little-endian.
  const std::vector<std::uint8_t> flat_limits16{0xFF, 0xFE, 0xFE, 0xFE, 0xFF, 0xFE};
  const std::vector<std::uint8_t> flat_limits32{0xFF, 0xFF, 0xFF, 0x7F, 0xFE, 0xFF, 0xFF, 0x7F,
                                                0xFF, 0xFF, 0xFF, 0x7F};
  std::vector<DriverCase> cases;

  // The fields listed here run without a gap from 0x00 to 0x8B, where common_tail takes over.
  // Numbers are stored low byte first, so the four bytes at 0x6E read as 0x05BDEFBF, the value the
  // reader test expects.
  DriverCase bqt{"BRISQUET", &kTableDriverRegistration, {
      {0x00, text(21, "BRISQUET")},
      {0x15, text(13, "bqtdict.so")},
      {0x22, text(41, "Brenvik table driver")},
      {0x4B, text(31, "Brisquet (BQT)")},
      {0x6A, zeros(4)},
      {0x6E, {0xBF, 0xEF, 0xBD, 0x05}},
      {0x72, {0}},
      {0x73, {0x98, 0x3A, 0x97, 0x3A, 0x98, 0x3A}},  // 15000, 14999, 15000
      {0x79, {0x98, 0x3A, 0, 0, 0x97, 0x3A, 0, 0, 0x98, 0x3A, 0, 0}},
      {0x85, {4}},
      {0x86, {0xF0, 0xFF}},                          // 65520
      {0x88, {0x00, 0xFA, 0x00, 0xFA}},              // 64000, 64000
  }};
  for (Field& f : common_tail({45, 0, 0, 0}, {49, 0, 0, 0}, {235, 0, 0, 0})) {
    bqt.fields.push_back(std::move(f));
  }
  cases.push_back(std::move(bqt));

  // Holds just what differs between the text and binary drivers; their limits and the remaining
  // bytes are the same. The file block size fits in one byte, so its three upper bytes are written
  // as zeros.
  struct Flat {
    std::string name, description, notice;
    const RegistrationImage* image;
    std::vector<std::uint8_t> features;
    std::uint8_t file_block;
  };
  // The feature bytes read as 0x04800005 for the text driver and 0x00800005 for the binary one, so
  // the two differ in bit 26 alone.
  for (const Flat& flat : std::vector<Flat>{
           {"ASCII", "ASCII (Text)", "Brenvik text driver", &kTextDriverRegistration,
            {0x05, 0x00, 0x80, 0x04}, 220},
           {"DOS", "DOS (Binary)", "Brenvik binary driver", &kBinaryDriverRegistration,
            {0x05, 0x00, 0x80, 0x00}, 209},
       }) {
    DriverCase c{flat.name, flat.image, {
        {0x00, text(21, flat.name)},
        {0x15, zeros(13)},
        {0x22, text(41, flat.notice)},
        {0x4B, text(31, flat.description)},
        {0x6A, zeros(4)},
        {0x6E, flat.features},
        {0x72, {0}},
        {0x73, flat_limits16},
        {0x79, flat_limits32},
        {0x85, {255}},
        {0x86, zeros(2)},
        {0x88, zeros(4)},
    }};
    for (Field& f : common_tail({33, 0, 0, 0}, {28, 0, 0, 0}, {flat.file_block, 0, 0, 0})) {
      c.fields.push_back(std::move(f));
    }
    cases.push_back(std::move(c));
  }
  return cases;
}

TEST(RegistrationRecord, ImagesMatchTheirTableByteForByte) {
  static_assert(sizeof(kTableDriverRegistration) == 191);
  for (const DriverCase& c : driver_cases()) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.image->size(), 191u);
    // Counts how many listed fields claim each byte. A 0 at the end means a gap in the table and a
    // 2 means two fields overlap; without this count, a forgotten field would go unchecked.
    std::vector<int> covered(191, 0);
    for (const Field& f : c.fields) {
      // Stops the test before a wrong offset in the table can index past the image or the
      // counters.
      ASSERT_LE(f.offset + f.bytes.size(), 191u) << "field at +" << std::hex << f.offset;
      for (std::size_t i = 0; i < f.bytes.size(); ++i) {
        ++covered[f.offset + i];
        EXPECT_EQ((*c.image)[f.offset + i], f.bytes[i])
            << "byte +0x" << std::hex << f.offset + i << " of the field at +0x" << f.offset;
      }
    }
    for (std::size_t i = 0; i < covered.size(); ++i) {
      EXPECT_EQ(covered[i], 1) << "expectation table covers byte +0x" << std::hex << i
                               << " " << covered[i] << " times";
    }
  }
}

// The images are constants: a tool or a static_assert can read them.
static_assert(kTableDriverRegistration[0x9A] == 235);
static_assert(kTextDriverRegistration[0x9A] == 220);
static_assert(kBinaryDriverRegistration[0x9A] == 209);

TEST(RegistrationRecord, TextsMustLeaveRoomForTheirZero) {
  struct Case {
    std::string what;
    // A pointer to member lets one loop body set each of the five texts in turn.
    std::string_view RegistrationDescription::*member;
    std::size_t offset;
    std::size_t width;
  };
  for (const Case& c : std::vector<Case>{
           {"driver name", &RegistrationDescription::driver_name, 0x00, 21},
           {"editor library", &RegistrationDescription::editor_library, 0x15, 13},
           {"notice", &RegistrationDescription::notice, 0x22, 41},
           {"description", &RegistrationDescription::description, 0x4B, 31},
           {"second library", &RegistrationDescription::second_library, 0xAE, 13},
       }) {
    SCOPED_TRACE(c.what);
    // The longest text that fits fills all but the field's last byte.
    const std::string longest(c.width - 1, 'q');
    // Starts from the real table driver's description, so that any difference in the new image
    // must come from the one text changed here.
    RegistrationDescription d = kTableDriverDescription;
    // The description only views the text, so the string has to stay alive until the image is
    // built.
    d.*c.member = longest;
    const RegistrationImage image = build_registration_image(d);
    EXPECT_EQ(std::string(image.begin() + c.offset, image.begin() + c.offset + c.width - 1),
              longest);
    // For the driver name, 21 bytes wide, twenty letters fill 0x00 to 0x13 and the zero sits at
    // 0x14.
    EXPECT_EQ(image[c.offset + c.width - 1], 0);
    // Nothing else moved.
    RegistrationImage rest = image;
    // Puts the original bytes back over the tested field, so the comparison that follows sees only
    // the bytes around it.
    std::memcpy(rest.data() + c.offset, kTableDriverRegistration.data() + c.offset, c.width);
    EXPECT_EQ(rest, kTableDriverRegistration);

    // One character more than fits: it would fill the field exactly and leave no byte for the
    // zero.
    const std::string too_long(c.width, 'q');
    d.*c.member = too_long;
    EXPECT_THROW(build_registration_image(d), std::length_error);
    // The explicit length keeps the embedded zero in the view; built from the literal alone it
    // would end after "ab". Such a text is short enough, but a reader would stop at the zero,
    // hence a different exception from the length case.
    d.*c.member = std::string_view("ab\0cd", 5);
    EXPECT_THROW(build_registration_image(d), std::invalid_argument);
  }
}

TEST(RegistrationRecord, ReadersFindNameAndFeatureBits) {
  EXPECT_EQ(registration_driver_name(kTableDriverRegistration), "BRISQUET");
  EXPECT_EQ(registration_driver_name(kTextDriverRegistration), "ASCII");
  EXPECT_EQ(registration_driver_name(kBinaryDriverRegistration), "DOS");
  EXPECT_EQ(registration_feature_bits(kTableDriverRegistration), 0x05BDEFBFu);

  struct Case {
    const RegistrationImage* image;
    int bit;
    bool set;
  };
  // Bits count from the lowest. In 0x05BDEFBF the low byte BF has bit 6 clear, BD has bit 22
  // clear, and 05 sets bits 24 and 26. Bit numbers outside 0 to 31 must answer false.
  for (const Case& c : std::vector<Case>{
           {&kTableDriverRegistration, 24, true},  {&kTableDriverRegistration, 22, false},
           {&kTableDriverRegistration, 0, true},   {&kTableDriverRegistration, 6, false},
           {&kTextDriverRegistration, 26, true},   {&kTextDriverRegistration, 23, true},
           {&kBinaryDriverRegistration, 26, false}, {&kBinaryDriverRegistration, 2, true},
           {&kTableDriverRegistration, 32, false}, {&kTableDriverRegistration, -1, false},
       }) {
    EXPECT_EQ(registration_feature_bit(*c.image, c.bit), c.set)
        << registration_driver_name(*c.image) << " bit " << c.bit;
  }

  // A foreign image whose name fills the whole field stops at the field's end.
  RegistrationImage full = kTableDriverRegistration;
  // Overwrites the name and its closing zero. The next field begins right behind it at 0x15 with
  // "bqtdict.so", so a reader that only looked for a zero would run on into that text.
  std::memset(full.data(), 'X', 21);
  EXPECT_EQ(registration_driver_name(full), std::string(21, 'X'));
}

TEST(RegistrationRecord, ExportedUnderItsDollarName) {
  void* found = dlsym(RTLD_DEFAULT, "Tst$DrvReg");
  ASSERT_NE(found, nullptr) << dlerror();
  // The lookup must reach the very object the macro defined, not a copy with the same contents.
  EXPECT_EQ(found, static_cast<const void*>(&test_registration));
  EXPECT_EQ(std::memcmp(found, kBinaryDriverRegistration.data(), 191), 0);

  // The symbol is the whole 191-byte record, global and default-visible.
  Dl_info info{};
  void* entry = nullptr;
  // With RTLD_DL_SYMENT, dladdr1 also hands back the symbol table entry, which holds the size,
  // binding and visibility that dlsym does not report. It returns 0 on failure.
  ASSERT_NE(dladdr1(found, &info, &entry, RTLD_DL_SYMENT), 0);
  const auto* sym = static_cast<const ElfW(Sym)*>(entry);
  ASSERT_NE(sym, nullptr);
  EXPECT_STREQ(info.dli_sname, "Tst$DrvReg");
  EXPECT_EQ(sym->st_size, 191u);
  EXPECT_EQ(ELF64_ST_BIND(sym->st_info), STB_GLOBAL);
  EXPECT_EQ(ELF64_ST_VISIBILITY(sym->st_other), STV_DEFAULT);
}

}  // namespace
}  // namespace brenvik::drivers
