#pragma once
// The program's identity as the splash and about windows show it: the
// maker's and the reseller's contact blocks and link targets, and the legal
// notice. Texts in Windows-1252.

namespace brenvik::shell {

inline constexpr const char* kLegalLine = "\xA9 2015 Norve Software Inc. All rights reserved.";
inline constexpr const char* kVersionLine = "T4E  version  2015.01";
inline constexpr const char* kLegalNotice =
    "Brenvik T4E is licensed, not sold, to the office that installed it.\n"
    "It prepares slips and returns from the data you enter; check what you\n"
    "file with the Canada Revenue Agency. \xA9 2015 Norve Software Inc.";

struct Branding {
  const char* company;
  const char* address1;
  const char* address2;
  const char* telephone;
  const char* fax;
  const char* email;
  const char* website;
};

inline constexpr Branding kMaker = {
    "Norve Software Inc.", "1200 Harbour Street, Suite 400", "Vancouver BC  V6B 0A1",
    "604 555-0142",        "604 555-0143",                    "support@norve.example",
    "https://www.norve.example/"};

inline constexpr Branding kReseller = {
    "Quil Informatique", "850, rue des \xC9rables", "Qu\xE9" "bec QC  G1R 0B2",
    "418 555-0187",      "418 555-0188",           "soutien@quil.example",
    "https://www.quil.example/"};

}  // namespace brenvik::shell
