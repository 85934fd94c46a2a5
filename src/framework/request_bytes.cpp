#include "framework/request_bytes.h"

#include "runtime/thread_context.h"

namespace brenvik::framework {
namespace {

// Kept in the thread's context so that both go with the thread.
struct RequestBytes {
  std::uint8_t request = 0;
  std::uint8_t response = 0;
};

RequestBytes& bytes() { return runtime::current_thread_context().slot<RequestBytes>(); }

}  // namespace

std::uint8_t thread_request() { return bytes().request; }
void set_thread_request(std::uint8_t request) { bytes().request = request; }
std::uint8_t thread_response() { return bytes().response; }
void set_thread_response(std::uint8_t response) { bytes().response = response; }

}  // namespace brenvik::framework
