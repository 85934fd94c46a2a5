#pragma once
// The runtime's property numbers that the driver base library answers. A
// property reaches a driver as its number written in decimal.

#include <cstdint>

namespace brenvik::drivers::property {

// The file (index 0).
inline constexpr std::int32_t kClearDamage = 1;
inline constexpr std::int32_t kFullBuild = 29232;
inline constexpr std::int32_t kOrderKey = 29440;
inline constexpr std::int32_t kLogout = 29441;
inline constexpr std::int32_t kTraceLine = 29442;
inline constexpr std::int32_t kTraceFile = 29443;
inline constexpr std::int32_t kWatched = 29444;
inline constexpr std::int32_t kHeld = 29445;
inline constexpr std::int32_t kBuildProgressStep = 29446;
inline constexpr std::int32_t kBuildProgress = 29447;
inline constexpr std::int32_t kDriverName = 29453;  // set: hand the file to another name
inline constexpr std::int32_t kFeature24 = 29454;
inline constexpr std::int32_t kRecordLength = 29455;
inline constexpr std::int32_t kBlobCount = 29456;
inline constexpr std::int32_t kMemoCount = 29457;
inline constexpr std::int32_t kFieldCount = 29458;  // a field: entries inside a GROUP
inline constexpr std::int32_t kEncrypt = 29459;
inline constexpr std::int32_t kDriverString = 29460;
inline constexpr std::int32_t kOwner = 29461;
inline constexpr std::int32_t kName = 29462;   // file name; a field's, key's or memo's external name
inline constexpr std::int32_t kLabel = 29463;  // the picked table's name for the file
inline constexpr std::int32_t kOem = 29464;
inline constexpr std::int32_t kReclaim = 29465;
inline constexpr std::int32_t kTraceDetail = 29481;
inline constexpr std::int32_t kFeature22 = 29508;
inline constexpr std::int32_t kNothing = 29510;
inline constexpr std::int32_t kTableSize = 29511;
inline constexpr std::int32_t kOffersOperation = 29512;
inline constexpr std::int32_t kStoresType = 29513;
inline constexpr std::int32_t kRecordLayout = 29515;
inline constexpr std::int32_t kTraceOption2 = 29518;
inline constexpr std::int32_t kChangeDriver = 29519;
inline constexpr std::int32_t kRuntimeWord = 29522;
inline constexpr std::int32_t kDuplicateKey = 29529;
inline constexpr std::int32_t kDefaultExtension = 29530;
inline constexpr std::int32_t kThread = 31893;
inline constexpr std::int32_t kCreate = 31942;

// A field (index n from 1).
inline constexpr std::int32_t kPlaces = 29474;
inline constexpr std::int32_t kElements = 29475;
inline constexpr std::int32_t kOver = 29476;
inline constexpr std::int32_t kPicture = 29523;
inline constexpr std::int32_t kTypeName = 31745;  // also memos and keys
inline constexpr std::int32_t kSize = 31929;      // also memos
inline constexpr std::int32_t kKeyOfField = 31851;

// A MEMO or BLOB.
inline constexpr std::int32_t kBinary = 29473;
inline constexpr std::int32_t kValue = 31744;
inline constexpr std::int32_t kValueToo = 31935;
inline constexpr std::int32_t kBlobHandle = 31945;

// A key.
inline constexpr std::int32_t kComponentCount = 29466;
inline constexpr std::int32_t kDup = 29467;
inline constexpr std::int32_t kOpt = 29468;
inline constexpr std::int32_t kNoCase = 29469;
inline constexpr std::int32_t kPrimary = 29470;
inline constexpr std::int32_t kComponentField = 29471;
inline constexpr std::int32_t kComponentAscending = 29472;
inline constexpr std::int32_t kKeyFile = 29478;

}  // namespace brenvik::drivers::property
