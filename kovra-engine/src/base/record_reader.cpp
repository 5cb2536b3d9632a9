/*
 * Turns parsed JSON values into typed fields and builds the error texts for values that do not
 * fit. read_record drives the work: it matches members or elements to a table of field readers,
 * passes each reader its value and place, and stops at the first error. The single-value readers
 * return either the value or a Format error, most of them through invalid_type_error, which quotes
 * the offending value. The float helpers work from shortest round-trip digits, so numbers are
 * shown and written without conversion noise.
 */
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "kovra/json_record.h"

namespace kovra {
namespace {

Error format_error(std::string message) {
  return make_error(ErrorKind::Format, std::move(message));
}

// A text quoted with the escapes of a debug print: \" \\ \n \r \t \0, other control characters
// as \u{h}; every other character as itself.
std::string debug_quoted(std::string_view text) {
  std::string out = "\"";
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    switch (ch) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          char buffer[16];
          std::snprintf(buffer, sizeof buffer, "\\u{%x}", byte);
          out += buffer;
        } else {
          out.push_back(ch);
        }
    }
  }
  out.push_back('"');
  return out;
}

}  // namespace

// Takes the shortest digits in scientific form and places the decimal point by hand. Values from
// 1e-5 up to but not including 1e16 are written plainly, others with an exponent; a plain whole
// number keeps a trailing .0.
std::string float_text(double value) {
  if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value < 0 ? "-inf" : "inf");
  // The shortest round-trip digits and decimal exponent, laid out as the reader quotes them.
  std::array<char, 64> buffer{};
  const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                       std::chars_format::scientific);
  if (ec != std::errc()) return "0.0";
  const std::string_view sci(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
  std::string out;
  std::size_t i = 0;
  if (sci[0] == '-') {
    out.push_back('-');
    i = 1;
  }
  const std::size_t e_pos = sci.find('e');
  std::string digits;
  for (std::size_t j = i; j < e_pos; ++j) {
    if (sci[j] != '.') digits.push_back(sci[j]);
  }
  // stoi accepts the sign and leading zeros that to_chars writes, as in e+02 or e-03.
  const int exponent = std::stoi(std::string(sci.substr(e_pos + 1)));
  const int length = static_cast<int>(digits.size());
  const int point = exponent + 1;  // digits before the decimal point
  // Zeros needed after the digits to reach the decimal point; negative when the point falls inside
  // or before them. For 100 the digits are 1 and point is 3, so two zeros follow and the text is
  // 100.0.
  const int zeros = point - length;
  if (zeros >= 0 && point <= 16) {
    out += digits;
    out.append(static_cast<std::size_t>(zeros), '0');
    // For 1.5 the digits are 15 and point is 1, so the split gives 1.5.
    out += ".0";
  } else if (point > 0 && point <= 16) {
    out += digits.substr(0, static_cast<std::size_t>(point));
    out.push_back('.');
    out += digits.substr(static_cast<std::size_t>(point));
  } else if (point > -5 && point <= 0) {
    // For 0.001 the digits are 1 and point is -2, so two zeros go between the decimal point and
    // the digit.
    out += "0.";
    out.append(static_cast<std::size_t>(-point), '0');
    out += digits;
  } else {
    // For 1e20 point is 21, past the limit of 16, so the text is 1e20, with no plus sign.
    out.push_back(digits[0]);
    if (length > 1) {
      out.push_back('.');
      out += digits.substr(1);
    }
    out += "e" + std::to_string(point - 1);
  }
  return out;
}

std::string unexpected_text(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return value.get<bool>() ? "boolean `true`" : "boolean `false`";
    // The parser stores non-negative integers as unsigned and negative ones as signed, so both
    // cases are needed to print the full range.
    case Json::value_t::number_unsigned:
      return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
    case Json::value_t::number_integer:
      return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
    case Json::value_t::number_float:
      return "floating point `" + float_text(value.get<double>()) + "`";
    case Json::value_t::string:
      return "string " + debug_quoted(value.get_ref<const std::string&>());
    case Json::value_t::array:
      return "sequence";
    case Json::value_t::object:
      return "map";
    default:
      return "byte array";
  }
}

Error invalid_type_error(const Json& value, std::string_view expected) {
  return format_error("invalid type: " + unexpected_text(value) + ", expected " +
                      std::string(expected));
}

// Accepts a record as an object, matched by name, or as an array, matched by position in the field
// table. In an object the first error follows key order, not table order, and missing fields are
// reported only after every present member has been read. Members with no matching field are
// ignored.
Result<void> read_record(const Json& value, const JsonPlace& place, std::string_view record,
                         std::span<const RecordFieldReader> fields) {
  const std::string expected = "struct " + std::string(record);
  if (value.is_object()) {
    std::vector<bool> present(fields.size(), false);
    // The members of a parsed object are held in ascending byte order of their keys.
    for (const auto& [key, member] : value.items()) {
      for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].name != key) continue;
        // The parsed value holds only the last of two equal keys, so the repeat must be looked up
        // in the document's notes. Without a document in the place this check is skipped.
        if (place.doc && place.doc->is_repeated(place.pointer, key)) {
          return std::unexpected(format_error("duplicate field `" + key + "`"));
        }
        Result<void> read = fields[i].read(member, place.member(key));
        if (!read) return read;
        present[i] = true;
        break;
      }
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (fields[i].required && !present[i]) {
        return std::unexpected(format_error("missing field `" + std::string(fields[i].name) + "`"));
      }
    }
    return {};
  }
  if (value.is_array()) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (i >= value.size()) {
        // A short array may leave out optional fields; the first required field beyond its end
        // fails.
        if (!fields[i].required) continue;
        return std::unexpected(format_error("invalid length " + std::to_string(i) + ", expected " +
                                            expected + " with " + std::to_string(fields.size()) +
                                            " elements"));
      }
      Result<void> read = fields[i].read(value[i], place.element(i));
      if (!read) return read;
    }
    // Checked last, so a bad element is reported before the surplus length.
    if (value.size() > fields.size()) {
      return std::unexpected(format_error("invalid length " + std::to_string(value.size()) +
                                          ", expected fewer elements in array"));
    }
    return {};
  }
  return std::unexpected(invalid_type_error(value, expected));
}

Result<std::string> text_from_json(const Json& value) {
  if (!value.is_string()) return std::unexpected(invalid_type_error(value, "a string"));
  return value.get<std::string>();
}

// Numbers are not converted: 0 and 1 are refused.
Result<bool> bool_from_json(const Json& value) {
  if (!value.is_boolean()) return std::unexpected(invalid_type_error(value, "a boolean"));
  return value.get<bool>();
}

// The unsigned test must come first: is_number_integer is also true for unsigned values, and one
// above the signed maximum would turn negative in the signed read. Floating-point numbers are
// refused, even whole ones such as 3.0.
Result<std::uint64_t> position_from_json(const Json& value) {
  if (value.is_number_unsigned()) return value.get<std::uint64_t>();
  if (value.is_number_integer()) {
    const std::int64_t number = value.get<std::int64_t>();
    if (number >= 0) return static_cast<std::uint64_t>(number);
    return std::unexpected(
        format_error("invalid value: integer `" + std::to_string(number) + "`, expected usize"));
  }
  return std::unexpected(invalid_type_error(value, "usize"));
}

Result<std::vector<std::string>> texts_from_json(const Json& value) {
  return read_list<std::string>(
      value, {}, [](const Json& element, const JsonPlace&) { return text_from_json(element); });
}

// Accepts a variant as its plain name or as an object whose single key is the name, and answers
// its index below count. The name is checked before the member's value, so an unknown name is
// reported first.
Result<std::size_t> variant_from_json(const Json& value, std::size_t count,
                                      const std::function<std::string_view(std::size_t)>& name) {
  std::string variant;
  if (value.is_string()) {
    variant = value.get<std::string>();
  } else if (value.is_object()) {
    if (value.size() != 1) {
      return std::unexpected(format_error("invalid value: map, expected map with a single key"));
    }
    variant = value.begin().key();
  } else {
    return std::unexpected(invalid_type_error(value, "string or map"));
  }
  // count is no valid index and so stands for not found.
  std::size_t found = count;
  for (std::size_t i = 0; i < count; ++i) {
    if (name(i) == variant) found = i;
  }
  if (found == count) {
    std::string message = "unknown variant `" + variant + "`, expected one of ";
    for (std::size_t i = 0; i < count; ++i) {
      if (i > 0) message += ", ";
      message += "`" + std::string(name(i)) + "`";
    }
    return std::unexpected(format_error(std::move(message)));
  }
  // The one member's value must be null: the variants carry nothing.
  if (value.is_object() && !value.begin().value().is_null()) {
    return std::unexpected(invalid_type_error(value.begin().value(), "unit"));
  }
  return found;
}

// Widening 0.1f directly would be written as 0.10000000149011612; going through its shortest text
// gives the double 0.1. Infinities and NaN become null, since JSON has no number for them.
OrderedJson float32_json(float value) {
  if (!std::isfinite(value)) return nullptr;
  // The float's shortest digits, read back as a double, are written by the JSON writer as those
  // same digits (a double needs no more digits than the float to round-trip them).
  std::array<char, 32> buffer{};
  const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  if (ec != std::errc()) return static_cast<double>(value);
  double wide = 0;
  std::from_chars(buffer.data(), end, wide);
  return wide;
}

}  // namespace kovra
