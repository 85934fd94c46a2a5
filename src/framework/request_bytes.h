#pragma once
// The two bytes through which a procedure hands a request to the next
// procedure it opens on its thread and receives that procedure's response.
// Each thread has its own pair, 0 when the thread starts.

#include <cstdint>

namespace brenvik::framework {

enum Request : std::uint8_t {
  kNoRequest = 0,
  kInsertRecord = 1,
  kChangeRecord = 2,
  kDeleteRecord = 3,
  kSelectRecord = 4,
  kViewRecord = 6,
};

enum Response : std::uint8_t {
  kNoResponse = 0,
  kRequestCompleted = 1,
  kRequestCancelled = 2,
};

std::uint8_t thread_request();
void set_thread_request(std::uint8_t request);
std::uint8_t thread_response();
void set_thread_response(std::uint8_t response);

}  // namespace brenvik::framework
