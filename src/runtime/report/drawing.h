#pragma once
// A reusable drawing: primitives in the drawing's own coordinates (its
// top-left corner is (0, 0)), placed on a page at an origin. Form artwork
// (a slip's background, a chart) is made once as a Drawing and placed on
// every page that shows it.

#include <memory>
#include <vector>

#include "runtime/report/page_image.h"

namespace brenvik::runtime::report {

struct Drawing {
  int width = 0;
  int height = 0;
  std::vector<Primitive> primitives;

  Drawing& add(Primitive primitive) {
    primitives.push_back(std::move(primitive));
    return *this;
  }
  // The primitives as they lie on the page with the drawing at `origin`.
  std::vector<Primitive> placed_at(Point origin) const;
};

using SharedDrawing = std::shared_ptr<const Drawing>;

}  // namespace brenvik::runtime::report
