#pragma once
// The registration record each driver library exports: a 191-byte image of
// static data that development tools and the driver itself read. Every field
// sits at a fixed offset; numbers are little-endian and texts zero-padded.
//
// The three pointer slots (entry, capability lists, interface routine) hold
// 0 in our image: on 64-bit a 4-byte slot cannot hold an address, so those
// are reached through native accessors beside the record instead.
//
// A text must leave room for at least one terminating zero (a field of 21
// bytes holds at most 20 characters) and may not hold a zero byte itself, so
// every reader finds exactly the text that was given. Breaking either is
// reported: std::length_error or std::invalid_argument at run time, a
// compile error when the image is built as a constant.
//
// The limit and capability values between the feature bits and the block
// sizes are read only by development tools; we carry them without giving
// them a meaning.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace brenvik::drivers {

inline constexpr std::size_t kRegistrationRecordSize = 191;
using RegistrationImage = std::array<std::uint8_t, kRegistrationRecordSize>;
static_assert(sizeof(RegistrationImage) == kRegistrationRecordSize);

// Where each field lives in the image, and the width of the text fields.
namespace registration_layout {
inline constexpr std::size_t kDriverName = 0x00, kDriverNameWidth = 21;
inline constexpr std::size_t kEditorLibrary = 0x15, kEditorLibraryWidth = 13;
inline constexpr std::size_t kNotice = 0x22, kNoticeWidth = 41;
inline constexpr std::size_t kDescription = 0x4B, kDescriptionWidth = 31;
inline constexpr std::size_t kEntrySlot = 0x6A;     // 4, pointer: 0
inline constexpr std::size_t kFeatureBits = 0x6E;   // 4
inline constexpr std::size_t kReserved72 = 0x72;    // 1
inline constexpr std::size_t kLimits16 = 0x73;      // 3 x 2
inline constexpr std::size_t kLimits32 = 0x79;      // 3 x 4
inline constexpr std::size_t kCapabilityByte = 0x85;  // 1
inline constexpr std::size_t kCapabilityWord = 0x86;  // 2
inline constexpr std::size_t kExtraLimits16 = 0x88;   // 2 x 2
inline constexpr std::size_t kReserved8C = 0x8C;      // 2
inline constexpr std::size_t kFieldBlockSize = 0x8E;  // 4
inline constexpr std::size_t kKeyBlockSize = 0x92;    // 4
inline constexpr std::size_t kMemoBlockSize = 0x96;   // 4
inline constexpr std::size_t kFileBlockSize = 0x9A;   // 4
inline constexpr std::size_t kReserved9E = 0x9E;      // 3 x 4
inline constexpr std::size_t kCapabilitySlot = 0xAA;  // 4, pointer: 0
inline constexpr std::size_t kSecondLibrary = 0xAE, kSecondLibraryWidth = 13;
inline constexpr std::size_t kInterfaceSlot = 0xBB;   // 4, pointer: 0
static_assert(kInterfaceSlot + 4 == kRegistrationRecordSize);
}  // namespace registration_layout

// What a driver says about itself; the builder lays it out.
struct RegistrationDescription {
  std::string_view driver_name = {};     // the entry's name, "BRISQUET"
  std::string_view editor_library = {};  // file name of the dictionary-editor extension; may be empty
  std::string_view notice = {};          // the library's notice text
  std::string_view description = {};     // "Brisquet (BQT)"
  std::uint32_t feature_bits = 0;
  std::array<std::uint16_t, 3> limits16 = {};
  std::array<std::uint32_t, 3> limits32 = {};
  std::uint8_t capability_byte = 0;
  std::uint16_t capability_word = 0;
  std::array<std::uint16_t, 2> extra_limits16 = {};
  std::uint32_t field_block_size = 0;  // Drv_FLD
  std::uint32_t key_block_size = 0;    // Drv_KCB
  std::uint32_t memo_block_size = 0;   // Drv_MCB
  std::uint32_t file_block_size = 0;   // Drv_FCB
  std::string_view second_library = {};  // file name of a second companion library; may be empty
};

namespace detail {
// Out of line so that a constant build that breaks a rule fails to compile.
[[noreturn]] void registration_text_too_long(std::string_view field, std::size_t length,
                                             std::size_t width);
[[noreturn]] void registration_text_has_zero(std::string_view field);

constexpr void put_text(RegistrationImage& image, std::size_t offset, std::size_t width,
                        std::string_view text, std::string_view field) {
  if (text.size() >= width) registration_text_too_long(field, text.size(), width);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\0') registration_text_has_zero(field);
    image[offset + i] = static_cast<std::uint8_t>(text[i]);
  }
}

constexpr void put_le(RegistrationImage& image, std::size_t offset, std::uint32_t value,
                      std::size_t bytes) {
  for (std::size_t i = 0; i < bytes; ++i) {
    image[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}
}  // namespace detail

constexpr RegistrationImage build_registration_image(const RegistrationDescription& d) {
  namespace L = registration_layout;
  RegistrationImage image{};  // zero: padding, reserved bytes and pointer slots
  detail::put_text(image, L::kDriverName, L::kDriverNameWidth, d.driver_name, "driver name");
  detail::put_text(image, L::kEditorLibrary, L::kEditorLibraryWidth, d.editor_library,
                   "editor library");
  detail::put_text(image, L::kNotice, L::kNoticeWidth, d.notice, "notice");
  detail::put_text(image, L::kDescription, L::kDescriptionWidth, d.description, "description");
  detail::put_le(image, L::kFeatureBits, d.feature_bits, 4);
  for (std::size_t i = 0; i < 3; ++i) detail::put_le(image, L::kLimits16 + 2 * i, d.limits16[i], 2);
  for (std::size_t i = 0; i < 3; ++i) detail::put_le(image, L::kLimits32 + 4 * i, d.limits32[i], 4);
  detail::put_le(image, L::kCapabilityByte, d.capability_byte, 1);
  detail::put_le(image, L::kCapabilityWord, d.capability_word, 2);
  for (std::size_t i = 0; i < 2; ++i) {
    detail::put_le(image, L::kExtraLimits16 + 2 * i, d.extra_limits16[i], 2);
  }
  detail::put_le(image, L::kFieldBlockSize, d.field_block_size, 4);
  detail::put_le(image, L::kKeyBlockSize, d.key_block_size, 4);
  detail::put_le(image, L::kMemoBlockSize, d.memo_block_size, 4);
  detail::put_le(image, L::kFileBlockSize, d.file_block_size, 4);
  detail::put_text(image, L::kSecondLibrary, L::kSecondLibraryWidth, d.second_library,
                   "second library");
  return image;
}

// The three drivers. Companion libraries: only the table driver names a
// dictionary-editor extension ("bqtdict.so"); no driver has a second one.
inline constexpr RegistrationDescription kTableDriverDescription{
    .driver_name = "BRISQUET",
    .editor_library = "bqtdict.so",
    .notice = "Brenvik table driver",
    .description = "Brisquet (BQT)",
    .feature_bits = 0x05BDEFBF,
    .limits16 = {15000, 14999, 15000},
    .limits32 = {15000, 14999, 15000},
    .capability_byte = 4,
    .capability_word = 65520,
    .extra_limits16 = {64000, 64000},
    .field_block_size = 50,
    .key_block_size = 45,
    .memo_block_size = 49,
    .file_block_size = 235,
    .second_library = "",
};

inline constexpr RegistrationDescription kTextDriverDescription{
    .driver_name = "ASCII",
    .editor_library = "",
    .notice = "Brenvik text driver",
    .description = "ASCII (Text)",
    .feature_bits = 0x04800005,
    .limits16 = {65279, 65278, 65279},
    .limits32 = {0x7FFFFFFF, 0x7FFFFFFE, 0x7FFFFFFF},
    .capability_byte = 255,
    .capability_word = 0,
    .extra_limits16 = {0, 0},
    .field_block_size = 50,
    .key_block_size = 33,
    .memo_block_size = 28,
    .file_block_size = 220,
    .second_library = "",
};

inline constexpr RegistrationDescription kBinaryDriverDescription{
    .driver_name = "DOS",
    .editor_library = "",
    .notice = "Brenvik binary driver",
    .description = "DOS (Binary)",
    .feature_bits = 0x00800005,
    .limits16 = {65279, 65278, 65279},
    .limits32 = {0x7FFFFFFF, 0x7FFFFFFE, 0x7FFFFFFF},
    .capability_byte = 255,
    .capability_word = 0,
    .extra_limits16 = {0, 0},
    .field_block_size = 50,
    .key_block_size = 33,
    .memo_block_size = 28,
    .file_block_size = 209,
    .second_library = "",
};

inline constexpr RegistrationImage kTableDriverRegistration =
    build_registration_image(kTableDriverDescription);
inline constexpr RegistrationImage kTextDriverRegistration =
    build_registration_image(kTextDriverDescription);
inline constexpr RegistrationImage kBinaryDriverRegistration =
    build_registration_image(kBinaryDriverDescription);

// Readers, as a tool or the driver's own properties read the image.
std::string_view registration_driver_name(const RegistrationImage& image);
std::uint32_t registration_feature_bits(const RegistrationImage& image);
// Bit 0 is the lowest; bits outside 0..31 are never set.
bool registration_feature_bit(const RegistrationImage& image, int bit);

}  // namespace brenvik::drivers

// Exports a registration image under its library's symbol name. The symbol
// may hold a "$" ("Asc$DrvReg"), which no C++ name can, so it comes from an
// asm label; default visibility keeps it exported from a library built with
// hidden visibility. Use at namespace scope, once per library:
//   BRENVIK_EXPORT_REGISTRATION_RECORD(text_registration, "Asc$DrvReg",
//                                      brenvik::drivers::kTextDriverRegistration);
// `variable` is the C++ name the library uses for the record itself. Put it
// in a source file of the library itself: in a static archive the linker
// would leave the record out of any library that never names it.
#define BRENVIK_EXPORT_REGISTRATION_RECORD(variable, symbol, image)                        \
  extern const ::brenvik::drivers::RegistrationImage variable __asm__(symbol)              \
      __attribute__((visibility("default")));                                        \
  constinit const ::brenvik::drivers::RegistrationImage variable = (image)
