#pragma once
// The tag store: the selections of the tag lists, kept in TagFile_, one per
// operator and job, and the five tag operations the lists call. Every
// operation works through the calling thread's TagFile_ objects and stamps
// the tagging operator (GetTagUser). A job code or record number of 0 makes
// an operation do nothing; so does a tagging operator of 0, since a
// selection belongs to an operator and is never stored under none.
//
// A selection lives until the same operator opens a tag list for the same
// job again, which clears it first. Clearing touches only that operator's
// tags of that job: the whole table is emptied in one step only when it was
// opened exclusively and holds nothing else (both ends of the PTRKEY order
// belong to the operator and job); otherwise the operator's tags of the job
// are deleted one by one through the key, every other tag left alone.

#include <cstdint>
#include <string>
#include <string_view>

namespace brenvik::records {

// The process's one tagging operator, read and written under its own lock.
std::int32_t GetTagUser();
void SetTagUser(std::int32_t user);

void ToggleTag(std::int16_t job, std::int32_t record, std::string_view value);
void UntagRecord(std::int16_t job, std::int32_t record);
// 1 when the tag was made, 0 when it existed (its value is rewritten).
std::uint8_t TagRecord(std::int16_t job, std::int32_t record, std::string_view value);
// 1 when the tag exists (the TagFile_ buffer then holds it), else 0 (cleared).
std::uint8_t IsTagged(std::int16_t job, std::int32_t record);
void ClearTableTags(std::int16_t job);

// The value rule: a text that reads as a number is right-justified in ten
// characters; any other is kept as it stands, cut to ten.
std::string tag_value_text(std::string_view value);

}  // namespace brenvik::records
