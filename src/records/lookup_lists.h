#pragma once
// The drop lists filled from a Lookup topic: the topic's descriptions in the
// order of their codes (LOO:KEY_CODE), so that the k-th item means code k.

#include <cstdint>
#include <string>
#include <vector>

namespace brenvik::records {

// Through the calling thread's Lookup file object (opened for the read).
std::vector<std::string> FillFromLookupTopic(std::int32_t topic);

}  // namespace brenvik::records
