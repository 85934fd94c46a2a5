#pragma once
// A field of a record buffer as the windows bind it.

#include <memory>
#include <string_view>

#include "dictionary/record_view.h"
#include "framework/bound_field.h"

namespace brenvik::dictionary {

// The view (its layout and buffer) must outlive the binding.
std::unique_ptr<framework::BoundField> bind_field(const RecordView& record, std::string_view name);

}  // namespace brenvik::dictionary
