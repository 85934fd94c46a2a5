/*
 * Copies a drawing's primitives shifted by the origin, leaving the drawing itself unchanged for
 * its next placement.
 */
#include "runtime/report/drawing.h"

namespace brenvik::runtime::report {

std::vector<Primitive> Drawing::placed_at(Point origin) const {
  std::vector<Primitive> out;
  out.reserve(primitives.size());
  for (const Primitive& p : primitives) out.push_back(translated(p, origin.x, origin.y));
  return out;
}

}  // namespace brenvik::runtime::report
