/*
 * Hands the queued pages to the front end and turns the way the showing ended into two flags:
 * printed leaves both false, closed sets both, any other end sets only left_unprinted_.
 */
#include "framework/print_preview.h"

#include "framework/interface_language.h"
#include "runtime/report/print_requests.h"

namespace brenvik::framework {

bool PrintPreview::Display(const std::string& title) {
  // Reset before the empty-queue return, so that an earlier showing's answer is not read as this
  // one's.
  left_unprinted_ = false;
  cancelled_ = false;
  if (queue_.empty()) return false;
  runtime::report::PreviewRequest request;
  request.title = title;
  request.pages = queue_;
  request.french = InterfaceInFrench();
  const runtime::report::PreviewEnd end = runtime::report::preview_end(system_, std::move(request));
  left_unprinted_ = end != runtime::report::PreviewEnd::printed;
  cancelled_ = end == runtime::report::PreviewEnd::closed;
  return !left_unprinted_;
}

}  // namespace brenvik::framework
