#pragma once
// Small layouts and readers of page images for the engine's tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/report/layout.h"
#include "runtime/report/page_image.h"
#include "runtime/report/recording_sink.h"
#include "runtime/report/report_engine.h"

namespace brenvik::runtime::report::testing {

// A detail band `height` high holding one text named "line" that shows `value`.
inline Band line_band(std::string name, int height, ValueSource value) {
  Band band;
  band.name = std::move(name);
  band.height = height;
  band.add(value_control(Rect{0, 0, 2000, height}, std::move(value))).named("line");
  return band;
}

inline ValueSource text_of(const std::string* text) {
  return [text] { return FieldValue{*text}; };
}

// Every text of a page, top to bottom as placed.
inline std::vector<std::string> page_texts(const PageImage& page) {
  std::vector<std::string> out;
  for (const TextItem* t : page.texts()) out.push_back(t->text);
  return out;
}

inline const TextItem* find_text(const PageImage& page, const std::string& text) {
  for (const TextItem* t : page.texts())
    if (t->text == text) return t;
  return nullptr;
}

inline std::vector<const BoxItem*> boxes(const PageImage& page) {
  std::vector<const BoxItem*> out;
  for (const Primitive& p : page.primitives)
    if (const auto* b = std::get_if<BoxItem>(&p)) out.push_back(b);
  return out;
}

}  // namespace brenvik::runtime::report::testing
