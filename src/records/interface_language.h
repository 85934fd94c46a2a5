#pragma once
// Whether the interface shows its French texts (G:Language is 1).

namespace brenvik::records {

bool interface_in_french();

}  // namespace brenvik::records
