/*
 * Turns a filter text into a tree of nodes once, then runs that tree over the raw bytes of each
 * record. The parser descends through OR, AND, NOT, comparison and operand, looks names up in the
 * caller's binding and checks that each variable lies inside the record length. That length is
 * kept with the tree, and accepts() tests each image against it before a byte is read, so the
 * reading code does no bounds checks of its own. Syntax and binding problems travel as a
 * ParseFailure and leave parse() as an empty result.
 */
#include "runtime/filter_expression.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <variant>
#include <vector>

#include "runtime/decimal.h"
#include "runtime/packed_decimal.h"
#include "runtime/record_field.h"

namespace brenvik::runtime {

namespace {

// A number is exact (integers and decimals) unless it came from a REAL.
using Number = std::variant<Decimal, double>;

// is_text decides which of the two members counts; the other keeps its default and must not be
// read.
struct Value {
  bool is_text = false;
  std::string text;
  Number number = Decimal{};
};

// Divides the coefficient by ten to the scale: coefficient 325 with scale 2 gives 3.25. Used only
// once a double is involved, because the division can lose exactness.
long double as_real(const Number& n) {
  if (const double* d = std::get_if<double>(&n)) return *d;
  const Decimal& dec = std::get<Decimal>(n);
  return static_cast<long double>(dec.coefficient()) / std::pow(10.0L, dec.scale());
}

// Never fails: a blank text and one that Decimal::parse refuses both become 0, so a record with
// odd contents cannot stop the filter.
Number text_number(const std::string& text) {
  if (text.find_first_not_of(' ') == std::string::npos) return Decimal{};
  if (auto d = Decimal::parse(text)) return *d;
  return Decimal{};
}

Number number_of(const Value& v) { return v.is_text ? text_number(v.text) : v.number; }

// Two decimals are compared exactly. As soon as one side is a double, both go through long double,
// so a decimal fraction such as 0.1 may differ from the REAL holding its nearest binary value.
int compare_numbers(const Number& a, const Number& b) {
  if (std::holds_alternative<Decimal>(a) && std::holds_alternative<Decimal>(b)) {
    const auto order = std::get<Decimal>(a) <=> std::get<Decimal>(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
  }
  const long double x = as_real(a);
  const long double y = as_real(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

// The shorter text is read as if padded with blanks, so 'AB' equals 'AB  '. Bytes are compared
// unsigned; with a signed char, bytes from 0x80 up would sort before the letters.
int compare_texts(const std::string& a, const std::string& b) {
  const std::size_t n = std::max(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(i < a.size() ? a[i] : ' ');
    const auto y = static_cast<unsigned char>(i < b.size() ? b[i] : ' ');
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

// The kind of both sides picks the order: '10' against '9' is a text comparison and comes out
// less, while '10' against the number 9 is numeric and comes out greater.
int compare(const Value& a, const Value& b) {
  if (a.is_text && b.is_text) return compare_texts(a.text, b.text);
  return compare_numbers(number_of(a), number_of(b));
}

bool truth(const Value& v) {
  if (v.is_text) return v.text.find_first_not_of(' ') != std::string::npos;
  if (const double* d = std::get_if<double>(&v.number)) return *d != 0.0;
  return !std::get<Decimal>(v.number).is_zero();
}

Value number_value(Number n) {
  Value v;
  v.number = n;
  return v;
}

// Relies on parse_name having checked the variable: subspan needs offset and size inside the
// record, and the fixed-size loads need at least least_size() bytes.
Value read_variable(const RecordVariable& var, std::span<const std::uint8_t> record) {
  const auto bytes = record.subspan(var.offset, var.size);
  Value v;
  switch (var.type) {
    case TypeCode::Byte:
      return number_value(Decimal::from_int(bytes[0]));
    case TypeCode::Short:
      return number_value(Decimal::from_int(load_le<std::int16_t>(bytes, 0)));
    case TypeCode::UShort:
      return number_value(Decimal::from_int(load_le<std::uint16_t>(bytes, 0)));
    case TypeCode::Long:
    case TypeCode::Date:
    case TypeCode::Time:
      return number_value(Decimal::from_int(load_le<std::int32_t>(bytes, 0)));
    case TypeCode::ULong:
      return number_value(Decimal::from_int(load_le<std::uint32_t>(bytes, 0)));
    case TypeCode::SReal: {
      float f;
      // Copied rather than read through a pointer, because a record field may start at an offset
      // that is not aligned for a float.
      std::memcpy(&f, bytes.data(), sizeof f);
      return number_value(static_cast<double>(f));
    }
    case TypeCode::Real: {
      double d;
      std::memcpy(&d, bytes.data(), sizeof d);
      return number_value(d);
    }
    case TypeCode::Decimal:
    case TypeCode::PDecimal: {
      auto d = unpack_decimal(bytes, var.places);
      return number_value(d ? *d : Decimal{});  // a damaged value reads as 0
    }
    case TypeCode::CString: {
      v.is_text = true;
      // A field filled to its last byte has no terminator; memchr then gives null and the whole
      // field is taken.
      const auto* end = static_cast<const std::uint8_t*>(std::memchr(bytes.data(), 0, bytes.size()));
      v.text.assign(reinterpret_cast<const char*>(bytes.data()),
                    end ? static_cast<std::size_t>(end - bytes.data()) : bytes.size());
      return v;
    }
    case TypeCode::PString: {
      v.is_text = true;
      // The first byte is the length, capped at the bytes that follow it: in a 4-byte field a
      // length byte of 200 yields 3 characters. The subtraction cannot wrap because least_size()
      // demands at least one byte.
      const std::size_t n = std::min<std::size_t>(bytes[0], bytes.size() - 1);
      v.text.assign(reinterpret_cast<const char*>(bytes.data() + 1), n);
      return v;
    }
    default:
      // Takes the full width of the field, trailing blanks included; compare_texts and truth()
      // ignore those.
      v.is_text = true;
      v.text.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
      return v;
  }
}

// The least number of bytes a variable of a fixed-size type must have.
std::uint32_t least_size(TypeCode type) {
  // Only the fixed-size numeric types need an exact minimum. The rest need one byte, which keeps
  // bytes[0] valid for a PString.
  switch (type) {
    case TypeCode::Byte: return 1;
    case TypeCode::Short:
    case TypeCode::UShort: return 2;
    case TypeCode::Long:
    case TypeCode::ULong:
    case TypeCode::Date:
    case TypeCode::Time:
    case TypeCode::SReal: return 4;
    case TypeCode::Real: return 8;
    default: return 1;
  }
}

}  // namespace

// One node of the tree; kind tells which members are in use. A literal uses only literal, a
// variable only variable, a comparison uses op with both children, AND and OR both children, and
// NOT only left.
struct FilterExpression::Node {
  enum class Kind { literal, variable, compare, and_, or_, not_ } kind = Kind::literal;
  enum class Op { eq, ne, lt, gt, le, ge } op = Op::eq;
  Value literal;
  RecordVariable variable;
  std::unique_ptr<Node> left;
  std::unique_ptr<Node> right;

  // A logical node used as an operand becomes 1 or 0, so (A = 1) = (B = 2) compares two truth
  // values.
  Value value(std::span<const std::uint8_t> record) const {
    switch (kind) {
      case Kind::literal: return literal;
      case Kind::variable: return read_variable(variable, record);
      default: return number_value(Decimal::from_int(test(record) ? 1 : 0));
    }
  }

  // value() and test() call each other without looping: value() passes on only the logical kinds
  // and comparisons, test() only literals and variables. AND and OR skip the right side when the
  // left one settles the result.
  bool test(std::span<const std::uint8_t> record) const {
    switch (kind) {
      case Kind::and_: return left->test(record) && right->test(record);
      case Kind::or_: return left->test(record) || right->test(record);
      case Kind::not_: return !left->test(record);
      case Kind::compare: {
        const int c = compare(left->value(record), right->value(record));
        switch (op) {
          case Op::eq: return c == 0;
          case Op::ne: return c != 0;
          case Op::lt: return c < 0;
          case Op::gt: return c > 0;
          case Op::le: return c <= 0;
          case Op::ge: return c >= 0;
        }
        return false;
      }
      default: return truth(value(record));
    }
  }
};

namespace {

using Node = FilterExpression::Node;

// Thrown inside the parser only, and caught in FilterExpression::parse.
struct ParseFailure {
  std::size_t position;
  std::string message;
};

// Each parse_ method handles one level of precedence and calls the next tighter one, leaving pos_
// just behind what it took. The binding is held by reference, so a Parser must not outlive the
// parse call that makes it.
class Parser {
 public:
  Parser(std::string_view text, const FilterBinding& binding, std::size_t record_length)
      : text_(text), binding_(binding), record_length_(record_length) {}

  std::unique_ptr<Node> parse_all() {
    auto root = parse_or();
    skip_blanks();
    // Whatever the grammar could not use is refused here, such as the second '=' in A = B = C,
    // since a comparison takes just one operator.
    if (pos_ < text_.size()) fail("unexpected '" + std::string(1, text_[pos_]) + "'");
    return root;
  }

 private:
  // Reports the current pos_, so callers that have already read ahead set it back first to point
  // at the start of the faulty item.
  [[noreturn]] void fail(std::string message) const { throw ParseFailure{pos_, std::move(message)}; }

  void skip_blanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }

  static bool name_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
  // A colon may stand inside a name but not start it, which lets X:Y pass as a single word.
  static bool name_part(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':';
  }

  static bool same_word(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) {
        return false;
      }
    }
    return true;
  }

  // The word at the position without taking it.
  std::string_view peek_word() {
    // Blanks are skipped for good, so pos_ stands on the word itself afterwards. The result is
    // empty when no name starts here.
    skip_blanks();
    std::size_t end = pos_;
    if (end < text_.size() && name_start(text_[end])) {
      while (end < text_.size() && name_part(text_[end])) ++end;
    }
    return text_.substr(pos_, end - pos_);
  }

  // Compares the whole word, so a name like ORDER is not mistaken for OR. Without a match only
  // blanks have been passed.
  bool take_keyword(std::string_view keyword) {
    std::string_view word = peek_word();
    if (!same_word(word, keyword)) return false;
    pos_ += word.size();
    return true;
  }

  static std::unique_ptr<Node> join(Node::Kind kind, std::unique_ptr<Node> left, std::unique_ptr<Node> right) {
    auto node = std::make_unique<Node>();
    node->kind = kind;
    node->left = std::move(left);
    node->right = std::move(right);
    return node;
  }

  // The loosest level: A OR B AND C becomes A OR (B AND C), because parse_and takes its full chain
  // first. Chains group from the left.
  std::unique_ptr<Node> parse_or() {
    auto left = parse_and();
    while (take_keyword("OR")) left = join(Node::Kind::or_, std::move(left), parse_and());
    return left;
  }

  std::unique_ptr<Node> parse_and() {
    auto left = parse_not();
    while (take_keyword("AND")) left = join(Node::Kind::and_, std::move(left), parse_not());
    return left;
  }

  std::unique_ptr<Node> parse_not() {
    // NOT is looser than a comparison, so NOT A = 1 negates the whole of A = 1; the recursion
    // allows NOT NOT A. The right child stays null.
    if (take_keyword("NOT")) return join(Node::Kind::not_, parse_not(), nullptr);
    return parse_comparison();
  }

  std::optional<Node::Op> take_operator() {
    skip_blanks();
    auto starts = [&](std::string_view op) { return text_.substr(pos_, op.size()) == op; };
    struct Spelling {
      std::string_view text;
      Node::Op op;
    };
    // Two-character spellings come first. With "<" ahead of "<=", the text A <= 5 would match "<"
    // and then fail on "=" as an operand.
    static constexpr Spelling kOps[] = {{"<>", Node::Op::ne}, {"<=", Node::Op::le}, {">=", Node::Op::ge},
                                        {"=", Node::Op::eq},  {"<", Node::Op::lt},  {">", Node::Op::gt}};
    for (const Spelling& s : kOps) {
      if (starts(s.text)) {
        pos_ += s.text.size();
        return s.op;
      }
    }
    return std::nullopt;
  }

  // Without an operator the operand itself is returned, and test() later judges it by truth().
  std::unique_ptr<Node> parse_comparison() {
    auto left = parse_operand();
    if (auto op = take_operator()) {
      auto node = join(Node::Kind::compare, std::move(left), parse_operand());
      node->op = *op;
      return node;
    }
    return left;
  }

  std::unique_ptr<Node> parse_operand() {
    skip_blanks();
    if (pos_ >= text_.size()) fail("a value expected at the end");
    const char c = text_[pos_];
    if (c == '(') {
      ++pos_;
      // Parentheses restart at the loosest level and leave no node of their own; the nesting of
      // the tree keeps the grouping.
      auto inner = parse_or();
      skip_blanks();
      if (pos_ >= text_.size() || text_[pos_] != ')') fail("')' expected");
      ++pos_;
      return inner;
    }
    if (c == '\'') return parse_text();
    if (c == '-' || c == '.' || std::isdigit(static_cast<unsigned char>(c))) return parse_number();
    if (name_start(c)) return parse_name();
    fail("unexpected '" + std::string(1, c) + "'");
  }

  std::unique_ptr<Node> parse_text() {
    // The opening quote's position is kept so that a missing closing quote is reported there and
    // not at the end of the text.
    const std::size_t start = pos_++;
    std::string text;
    for (;;) {
      if (pos_ >= text_.size()) {
        pos_ = start;
        fail("text without its closing quote");
      }
      const char c = text_[pos_++];
      if (c == '\'') {
        // A quote directly followed by another is one quote in the text: 'it''s' reads as it's. A
        // single one ends it.
        if (pos_ < text_.size() && text_[pos_] == '\'') {
          text += '\'';
          ++pos_;
          continue;
        }
        break;
      }
      text += c;
    }
    auto node = std::make_unique<Node>();
    node->literal.is_text = true;
    node->literal.text = std::move(text);
    return node;
  }

  // Collects digits and dots greedily and leaves the judgement to Decimal::parse, so 1.2.3 is
  // offered as one number and not split.
  std::unique_ptr<Node> parse_number() {
    const std::size_t start = pos_;
    if (text_[pos_] == '-') ++pos_;
    while (pos_ < text_.size() && (std::isdigit(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '.')) ++pos_;
    // A letter, underscore or colon right behind the digits refuses the whole item, so 12AB is not
    // read as 12 followed by a name.
    if (pos_ < text_.size() && name_part(text_[pos_])) {
      pos_ = start;
      fail("malformed number");
    }
    auto value = Decimal::parse(text_.substr(start, pos_ - start));
    if (!value) {
      pos_ = start;
      fail("malformed number");
    }
    auto node = std::make_unique<Node>();
    node->literal.number = *value;
    return node;
  }

  std::unique_ptr<Node> parse_name() {
    const std::size_t start = pos_;
    std::string_view word = peek_word();
    // Keywords are reserved even where a value must stand, so A AND OR B is reported here and the
    // binding is not asked about OR.
    for (std::string_view keyword : {"AND", "OR", "NOT"}) {
      if (same_word(word, keyword)) fail("a value expected before " + std::string(keyword));
    }
    // An empty binding function knows no names; calling it would throw.
    std::optional<RecordVariable> var = binding_ ? binding_(word) : std::nullopt;
    if (!var) fail("unknown name '" + std::string(word) + "'");
    // The offset is tested first so that the unsigned subtraction cannot wrap. With a record of
    // 100 bytes, offset 98 and size 4, only 2 bytes remain and the variable is refused.
    if (var->size < least_size(var->type) || var->offset > record_length_ ||
        var->size > record_length_ - var->offset) {
      fail("'" + std::string(word) + "' does not lie inside the record");
    }
    // The word is taken only after the checks, so each failure above points at the name's first
    // character.
    pos_ = start + word.size();
    auto node = std::make_unique<Node>();
    node->kind = Node::Kind::variable;
    node->variable = *var;
    return node;
  }

  std::string_view text_;
  const FilterBinding& binding_;
  std::size_t record_length_;
  std::size_t pos_ = 0;
};

}  // namespace

FilterExpression::FilterExpression(std::unique_ptr<Node> root, std::size_t record_length)
    : root_(std::move(root)), record_length_(record_length) {}
// The moves and the destructor are defaulted here because Node is complete only in this file, and
// unique_ptr needs the full type to delete it.
FilterExpression::FilterExpression(FilterExpression&&) noexcept = default;
FilterExpression& FilterExpression::operator=(FilterExpression&&) noexcept = default;
FilterExpression::~FilterExpression() = default;

// Only ParseFailure becomes an empty result; other exceptions, such as one from the binding, pass
// through. problem is written only on failure and may be null.
std::optional<FilterExpression> FilterExpression::parse(std::string_view text, const FilterBinding& binding,
                                                        std::size_t record_length, FilterProblem* problem) {
  try {
    Parser parser(text, binding, record_length);
    return FilterExpression(parser.parse_all(), record_length);
  } catch (const ParseFailure& failure) {
    if (problem) *problem = {failure.position, failure.message};
    return std::nullopt;
  }
}

bool FilterExpression::accepts(std::span<const std::uint8_t> record) const {
  // This one check covers each variable read in the tree, since parse_name bound them all within
  // record_length_. Longer images pass, and the extra bytes are not looked at.
  if (record.size() < record_length_) throw std::invalid_argument("record shorter than the filter was bound to");
  return root_->test(record);
}

}  // namespace brenvik::runtime
