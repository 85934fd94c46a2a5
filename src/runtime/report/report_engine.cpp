/*
 * Lays the bands of a report out on pages and passes each finished page to a preview queue, a
 * holding queue or the sink. print settles the group breaks for a detail, then place_in_body puts
 * each band on a page, opening and closing pages as needed, and end_page hands the result to
 * deliver. Running totals, open groups and the place in the current row carry over from call to
 * call. finish closes the last page, releases held pages and ends the job; it places no group
 * footers, so end_groups has to come before it. A failure stays in status_ and keeps later pages
 * from the sink.
 */
#include "runtime/report/report_engine.h"

#include <algorithm>
#include <stdexcept>

#include "runtime/report/value_text.h"

namespace brenvik::runtime::report {

namespace {

void for_each_band(Layout& layout, const std::function<void(Band&)>& visit) {
  for (std::optional<Band>* band : {&layout.page_header, &layout.page_footer, &layout.form})
    if (*band) visit(**band);
  for (Group& g : layout.groups) {
    if (g.header) visit(*g.header);
    if (g.footer) visit(*g.footer);
  }
  for (Layout::Detail& d : layout.details) visit(d.band);
}

}  // namespace

ReportEngine::ReportEngine(Layout& layout) : layout_(layout), group_values_(layout.groups.size()) {}

// Totals are keyed by the control's address, so the layout's controls must not move in memory
// while a report runs. A control without an entry reads as zero, which is why erasing the entry is
// enough to reset it.
Decimal ReportEngine::total_of(const Control& control) const {
  const auto it = totals_.find(&control);
  return it == totals_.end() ? Decimal{} : it->second;
}

int ReportEngine::body_bottom() const {
  const Rect& body = layout_.body;
  int bottom = body.bottom();
  // P3: a page footer inside the body keeps its room.
  if (layout_.page_footer) {
    // With a body from 100 to 1000, a footer at 900 makes 900 the limit. A footer at or above the
    // body's top, or at or below its bottom, leaves 1000.
    const int footer_top = layout_.page_footer->place.y;
    if (footer_top > body.y && footer_top < bottom) bottom = footer_top;
  }
  return bottom;
}

std::vector<FieldValue> ReportEngine::break_values(const Group& group) const {
  std::vector<FieldValue> values;
  for (const ValueSource& source : group.break_on) values.push_back(source ? source() : FieldValue{});
  return values;
}

// Closes from the innermost group outwards. Each footer is placed before its totals are erased, so
// it still shows the sums of the group that is ending.
void ReportEngine::close_groups_to(int depth) {
  while (open_groups_ > depth) {
    Group& group = layout_.groups[static_cast<std::size_t>(open_groups_ - 1)];
    --open_groups_;
    if (group.footer) {
      place_in_body(*group.footer);
      reset_totals(*group.footer);  // T1
    }
  }
}

void ReportEngine::print(Band& detail) {
  const int depth = layout_.depth_of(detail);
  if (depth < 0) throw std::invalid_argument("band " + detail.name + " is no detail band of the layout");
  if (group_values_.size() != layout_.groups.size()) group_values_.resize(layout_.groups.size());

  // G1: the first group, outer to inner, that breaks here.
  std::vector<std::vector<FieldValue>> values(static_cast<std::size_t>(depth));
  int first_break = depth;
  for (int i = 0; i < depth; ++i) {
    values[static_cast<std::size_t>(i)] = break_values(layout_.groups[static_cast<std::size_t>(i)]);
    if (first_break == depth &&
        (i >= open_groups_ || values[static_cast<std::size_t>(i)] != group_values_[static_cast<std::size_t>(i)]))
      first_break = i;
  }
  // With three groups open and a change in the second, first_break is 1: the third and second
  // footers print, then the second and third headers, even if the third group's own value stayed
  // the same. A detail of smaller depth closes the deeper groups too, since first_break never
  // exceeds its depth.
  close_groups_to(std::min(open_groups_, first_break));
  for (int i = open_groups_; i < depth; ++i) {
    Group& group = layout_.groups[static_cast<std::size_t>(i)];
    group_values_[static_cast<std::size_t>(i)] = values[static_cast<std::size_t>(i)];
    open_groups_ = i + 1;
    if (group.header) place_in_body(*group.header);
  }

  apply_green_bar(detail);
  place_in_body(detail, true);
}

void ReportEngine::end_groups() { close_groups_to(0); }

void ReportEngine::apply_green_bar(Band& detail) {
  if (!detail.green_bar) return;
  const GreenBar& bar = *detail.green_bar;
  // Counts from 1, so an interval of 2 shades the second, fourth and sixth details. The count goes
  // on while shading is switched off, and the interval is tested before the division so that zero
  // shades nothing.
  const long count = ++green_bar_counts_[&detail];
  const bool shade = green_bar_on_ && bar.interval > 0 && count % bar.interval == 0;
  detail.control(bar.box).hidden = !shade;
}

// One detail feeds the totals of all bands at once, so group and page totals advance together. An
// empty `only` list accepts every detail band.
void ReportEngine::tally(const Band& detail) {
  for_each_band(layout_, [&](Band& band) {
    for (const Control& c : band.controls) {
      if (c.kind != ControlKind::text || c.role != TextRole::total || !c.total) continue;
      const Total& total = *c.total;
      if (!total.only.empty() && std::find(total.only.begin(), total.only.end(), detail.name) == total.only.end())
        continue;
      Decimal& running = totals_[&c];
      if (total.kind == Total::Kind::count) {
        running = running + Decimal::from_int(1);
      } else if (total.source) {
        running = running + value_number(total.source());
      }
    }
  });
}

void ReportEngine::reset_totals(const Band& band) {
  for (const Control& c : band.controls) totals_.erase(&c);
}

void ReportEngine::place_in_body(Band& band, bool is_detail) {
  const Rect& body = layout_.body;
  if (band.page_before.new_page) {
    // P1: a page that holds nothing yet is not left empty; a restart asked
    // for here still numbers the page this band goes on.
    if (page_ && flow_used_) break_pending_ = true;
    if (band.page_before.restart_at > 0) {
      break_pending_ = true;
      restart_at_ = band.page_before.restart_at;
    }
  }
  // P1: a break asked for earlier starts its page only now.
  if (break_pending_ && page_) end_page();
  // Has to follow end_page, which sets next_number_ to one past the closed page: after page 7, a
  // restart at 1 replaces the 8. Only a restart begins a new run, so a plain break goes on
  // counting in the same one.
  if (break_pending_) {
    if (restart_at_ > 0) {
      next_number_ = restart_at_;
      ++run_;
    }
    break_pending_ = false;
    restart_at_ = 0;
  }
  if (!page_) start_page();

  const int width = band.width > 0 ? band.width : body.width;
  // P2
  if (row_x_ > 0 && row_x_ + width > body.width) {
    row_y_ += row_height_;
    row_x_ = 0;
    row_height_ = 0;
  }
  // P3, P4
  if (flow_used_ && row_y_ + band.height > body_bottom()) {
    end_page();
    start_page();
  }
  // T1: counted once its page is known, so that a page footer's total
  // holds the details of its own page.
  if (is_detail) tally(band);
  // row_y_ already counts from the top of the paper, as start_page sets it to the body's y, while
  // row_x_ counts from the body's left edge.
  render(band, Point{body.x + row_x_, row_y_});
  flow_used_ = true;
  row_x_ += width;
  row_height_ = std::max(row_height_, band.height);
  if (row_x_ >= body.width) {
    row_y_ += row_height_;
    row_x_ = 0;
    row_height_ = 0;
  }

  // Only noted here: the new page starts when another band arrives, so a break after the last band
  // adds no blank page.
  if (band.page_after.new_page) {
    break_pending_ = true;
    restart_at_ = band.page_after.restart_at;
  }
}

void ReportEngine::start_page() {
  // Decided once, at the first page: if the layout shows a page count, pages wait in held_ until
  // finish, when the totals are known. A preview queue resolves counts on reading and needs no
  // holding.
  if (pages_finished_ == 0 && preview_ == nullptr) hold_for_count_ = layout_.uses_page_count();
  PageImage page;
  page.width = layout_.paper_width;
  page.height = layout_.paper_height;
  page.number = next_number_;
  page.run = run_;
  // Must be set before the form and header are rendered, because render_control adds to *page_ and
  // text_of takes the page number from it.
  page_ = std::move(page);
  flow_used_ = false;
  row_y_ = layout_.body.y;
  row_x_ = 0;
  row_height_ = 0;
  // T1: the page footer counts this page only.
  if (layout_.page_footer) reset_totals(*layout_.page_footer);
  // P5
  if (layout_.form) render(*layout_.form, Point{layout_.form->place.x, layout_.form->place.y});
  if (layout_.page_header) render(*layout_.page_header, Point{layout_.page_header->place.x, layout_.page_header->place.y});
}

void ReportEngine::end_page() {
  if (!page_) return;
  if (layout_.page_footer)
    render(*layout_.page_footer, Point{layout_.page_footer->place.x, layout_.page_footer->place.y});
  PageImage page = std::move(*page_);
  // Moving from the optional leaves it engaged, so without the reset the next band would be placed
  // on the page just delivered.
  page_.reset();
  next_number_ = page.number + 1;  // P6
  ++pages_finished_;
  deliver(std::move(page));
}

void ReportEngine::deliver(PageImage page) {
  if (preview_ != nullptr) {
    preview_->append(page);
    return;
  }
  if (!page.pending_counts.empty() || hold_for_count_) {
    hold_for_count_ = true;  // P6: every later page waits as well, to keep the order
    held_.append(page);
    return;
  }
  send_direct(page);
}

void ReportEngine::send_direct(const PageImage& page) {
  if (!status_) return;
  if (sink_ == nullptr) {
    status_ = SinkStatus::failure("no printer is set for the report");
    return;
  }
  // The job is begun with the first page sent, so a report without pages opens no job.
  if (!job_open_) {
    status_ = sink_->begin_job(job_);
    if (!status_) return;
    job_open_ = true;
  }
  status_ = sink_->page(page);
  if (!status_) {
    sink_->abort_job();
    job_open_ = false;
  }
}

void ReportEngine::end_last_page() {
  end_page();
  break_pending_ = false;
}

SinkStatus ReportEngine::finish() {
  end_last_page();
  if (hold_for_count_) {
    // P6: each page's count is written as it is read from the queue.
    for (std::size_t i = 0; i < held_.size(); ++i) send_direct(held_.page(i));
    held_.clear();
    hold_for_count_ = false;
  }
  // A page that failed has already had its job aborted and job_open_ cleared by send_direct, so
  // that job is not ended here.
  if (job_open_) {
    job_open_ = false;
    if (status_) {
      status_ = sink_->end_job();
      if (!status_) sink_->abort_job();
    }
  }
  if (preview_ != nullptr && flush_preview_ && status_ && !preview_->empty()) {
    if (sink_ == nullptr) {
      status_ = SinkStatus::failure("no printer is set for the report");
    } else {
      // Copies and collation are handled by print_pages here, as the preview holds each page once.
      status_ = print_pages(*preview_, *sink_, job_);
    }
  }
  flush_preview_ = false;
  return status_;
}

void ReportEngine::render(const Band& band, Point origin) {
  const Font& font = band.font ? *band.font : layout_.font;
  for (const Control& c : band.controls)
    if (!c.hidden) render_control(c, font, origin);
}

std::string ReportEngine::text_of(const Control& c) const {
  switch (c.role) {
    case TextRole::literal: return value_text(c.text, "");
    case TextRole::value: return c.value ? value_text(c.value(), c.picture) : std::string();
    case TextRole::page_number:
      return c.text + value_text(Decimal::from_int(page_ ? page_->number : next_number_), c.picture) + c.suffix;
    case TextRole::page_count: return c.text + c.suffix;  // written when the count is known
    case TextRole::total: return value_text(total_of(c), c.picture);
  }
  return {};
}

void ReportEngine::render_control(const Control& c, const Font& band_font, Point origin) {
  PageImage& page = *page_;
  switch (c.kind) {
    case ControlKind::text: {
      TextItem item;
      item.box = Rect{origin.x + c.rect.x, origin.y + c.rect.y, c.rect.width, c.rect.height};
      item.text = text_of(c);
      item.font = c.font ? *c.font : band_font;
      item.alignment = c.alignment;
      item.decimal_offset = c.decimal_offset;
      item.color = c.color;
      // The index is noted before the item is added: with 4 primitives on the page it is 4, the
      // place the text takes just below. Adding the item first would point the count past it.
      if (c.role == TextRole::page_count)
        page.pending_counts.push_back(PageImage::PendingCount{page.primitives.size(), c.picture, c.text, c.suffix});
      page.primitives.emplace_back(std::move(item));
      break;
    }
    case ControlKind::box: {
      BoxItem box;
      box.rect = Rect{origin.x + c.rect.x, origin.y + c.rect.y, c.rect.width, c.rect.height};
      box.border = c.border;
      box.fill = c.fill;
      box.pen = c.pen;
      page.primitives.emplace_back(box);
      break;
    }
    case ControlKind::line: {
      LineItem line;
      line.from = Point{origin.x + c.rect.x, origin.y + c.rect.y};
      // Width and height are offsets to the end point: from (10, 20), a width of 50 and a height
      // of 0 draw a level line to (60, 20).
      line.to = Point{line.from.x + c.rect.width, line.from.y + c.rect.height};
      line.color = c.border.value_or(kBlack);
      line.pen = c.pen;
      page.primitives.emplace_back(line);
      break;
    }
    case ControlKind::drawing: {
      if (!c.drawing) break;
      for (Primitive& p : c.drawing->placed_at(Point{origin.x + c.rect.x, origin.y + c.rect.y}))
        page.primitives.push_back(std::move(p));
      break;
    }
  }
}

}  // namespace brenvik::runtime::report
