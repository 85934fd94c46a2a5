#include "framework/print_preview.h"

#include "framework/interface_language.h"
#include "runtime/report/print_requests.h"

namespace brenvik::framework {

bool PrintPreview::Display(const std::string& title) {
  left_unprinted_ = false;
  if (queue_.empty()) return false;
  runtime::report::PreviewRequest request;
  request.title = title;
  request.pages = queue_.pages();
  request.french = InterfaceInFrench();
  const bool print = runtime::report::preview_pages(system_, std::move(request));
  left_unprinted_ = !print;
  return print;
}

}  // namespace brenvik::framework
