#pragma once
// The settings the main frame reads from Norve.ini when it opens, and the
// globals they give.

#include <string>
#include <string_view>

#include "runtime/window_frame.h"
#include "runtime/window_system.h"

namespace brenvik::shell {

inline constexpr const char* kNorveIni = "Norve.ini";
inline constexpr const char* kDataPathKey = "DataPathBRENVIK15";

// G:StartDir := the start directory; G:DataPath := [Initialization]
// "DataPathBRENVIK15" (missing or empty: the start directory), ending in
// "/", written back under the same key whether changed or not; the payer
// and employee file names in it.
void InitDataPath();

// Whether G:DataPath names an existing directory (a relative path is taken
// against the start directory).
bool DataDirExists();

// Status zone 3 := "Data Dir = " and G:DataPath without its trailing "/"
// ("Répertoire = " in French), followed by a note when the directory does
// not exist; zone 2 := G:Blank. Zones that the frame lacks are left alone.
void ShowDataDirStatus(runtime::Frame& frame);

// Tells the user that the data directory does not exist (a message box on
// the calling thread, naming it).
void DataDirMissingMessage(runtime::WindowSystem& system);

// G:ResellerBrand from [Global] "Quil" (any number but 0 sets it).
void LoadResellerBrand();

// Default province and country from [Global]: "**" (no choice yet) becomes
// "BC" with Lookup number 183, or "QC" with 190 under the reseller flag; a
// stored province is kept with its stored number.
void LoadDefaultRegion();

// The two preview options and the green bar from [Global], default on (any
// number but 0 is on).
void LoadPreviewOptions();

// "&Import " + (tax year - 1) + " Data"; a tax year that is not a whole
// number counts as 0.
std::string PriorYearItemText(std::string_view tax_year);

}  // namespace brenvik::shell
