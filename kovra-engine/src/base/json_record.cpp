#include "base/json_record.h"

#include <array>
#include <string>
#include <unordered_set>

namespace kovra {
namespace {

// One open object or array while a text is parsed: its JSON pointer and what identifies the
// member or element being read in it.
struct OpenContainer {
  bool is_object = false;
  std::string pointer;
  std::unordered_set<std::string> keys;  // objects: the keys met so far
  std::string key;                       // objects: the key of the member being read
  std::size_t index = 0;                 // arrays: the index of the element being read
};

// The pointer under which a container that opens now will live.
std::string child_pointer(const std::vector<OpenContainer>& open) {
  if (open.empty()) return "";
  const OpenContainer& parent = open.back();
  return parent.is_object ? member_pointer(parent.pointer, parent.key)
                          : element_pointer(parent.pointer, parent.index);
}

// A value of the innermost array is complete: the next one has the next index.
void element_done(std::vector<OpenContainer>& open) {
  if (!open.empty() && !open.back().is_object) ++open.back().index;
}

std::string invalid_type(const Json& value, std::string_view expected) {
  return "invalid type: " + std::string(json_type_name(value)) + ", expected " +
         std::string(expected);
}

template <class Value>
std::string dump(const Value& value, int indent) {
  return value.dump(indent, ' ', false, Value::error_handler_t::replace);
}

template <class E, std::size_t N>
std::array<std::string_view, N> variant_names(std::string_view (*name)(E)) {
  std::array<std::string_view, N> names{};
  for (std::size_t i = 0; i < N; ++i) names[i] = name(static_cast<E>(i));
  return names;
}

// Reads an enumeration whose variants are numbered 0 to N - 1 in the order of `name`.
template <class E, std::size_t N>
Result<E> read_enum(const Json& value, std::string_view type_name, std::string_view (*name)(E)) {
  static const auto names = variant_names<E, N>(name);
  Result<std::size_t> index = read_variant(value, type_name, names);
  if (!index) return fail(index.error());
  return static_cast<E>(*index);
}

}  // namespace

bool JsonDocument::is_repeated(std::string_view object_pointer, std::string_view key) const {
  return !repeated.empty() && repeated.contains(member_pointer(object_pointer, key));
}

Result<JsonDocument> parse_json(std::string_view text) {
  // nlohmann skips a UTF-8 byte-order mark; a JSON text may not begin with one.
  if (text.starts_with("\xEF\xBB\xBF")) {
    return fail(ErrorKind::Format, "expected value, found a byte-order mark at line 1 column 1");
  }
  JsonDocument doc;
  std::vector<OpenContainer> open;
  auto note = [&](int /*depth*/, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
      case Json::parse_event_t::array_start: {
        OpenContainer container;
        container.is_object = event == Json::parse_event_t::object_start;
        container.pointer = child_pointer(open);
        open.push_back(std::move(container));
        break;
      }
      case Json::parse_event_t::key: {
        OpenContainer& object = open.back();
        object.key = parsed.get<std::string>();
        if (!object.keys.insert(object.key).second) {
          doc.repeated.insert(member_pointer(object.pointer, object.key));
        }
        break;
      }
      case Json::parse_event_t::object_end:
      case Json::parse_event_t::array_end:
        open.pop_back();
        element_done(open);
        break;
      case Json::parse_event_t::value:
        element_done(open);
        break;
    }
    return true;
  };
  try {
    doc.value = Json::parse(text.begin(), text.end(), note, /*allow_exceptions=*/true,
                            /*ignore_comments=*/false);
  } catch (const Json::exception& e) {
    return fail(ErrorKind::Format, e.what());
  }
  return doc;
}

std::string member_pointer(std::string_view object_pointer, std::string_view key) {
  std::string out;
  out.reserve(object_pointer.size() + key.size() + 1);
  out.append(object_pointer);
  out.push_back('/');
  for (char ch : key) {
    if (ch == '~') {
      out += "~0";
    } else if (ch == '/') {
      out += "~1";
    } else {
      out.push_back(ch);
    }
  }
  return out;
}

std::string element_pointer(std::string_view array_pointer, std::size_t index) {
  std::string out(array_pointer);
  out.push_back('/');
  out += std::to_string(index);
  return out;
}

Result<RecordFields> RecordFields::locate(const Json& value, std::string_view record,
                                          std::span<const FieldSpec> fields,
                                          const JsonDocument* doc, std::string_view pointer) {
  const std::string expected = "struct " + std::string(record);
  RecordFields out;
  out.values_.assign(fields.size(), nullptr);
  out.pointers_.resize(fields.size());

  if (value.is_object()) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const std::string_view name = fields[i].name;
      out.pointers_[i] = member_pointer(pointer, name);
      if (doc && doc->repeated.contains(out.pointers_[i])) {
        return fail(ErrorKind::Format, "duplicate field `" + std::string(name) + "`");
      }
      const auto it = value.find(name);
      if (it != value.end()) out.values_[i] = &*it;
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (fields[i].required && !out.values_[i]) {
        return fail(ErrorKind::Format, "missing field `" + std::string(fields[i].name) + "`");
      }
    }
    return out;
  }

  if (value.is_array()) {
    std::size_t needed = 0;  // elements up to and including the last required field
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (fields[i].required) needed = i + 1;
    }
    if (value.size() < needed || value.size() > fields.size()) {
      return fail(ErrorKind::Format, "invalid length " + std::to_string(value.size()) +
                                         ", expected " + expected + " with " +
                                         std::to_string(fields.size()) + " elements");
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
      out.pointers_[i] = element_pointer(pointer, i);
      if (i < value.size()) out.values_[i] = &value[i];
    }
    return out;
  }

  return fail(ErrorKind::Format, invalid_type(value, expected));
}

std::string_view json_type_name(const Json& value) {
  if (value.is_null()) return "null";
  if (value.is_boolean()) return "boolean";
  if (value.is_string()) return "string";
  if (value.is_number()) return "number";
  if (value.is_array()) return "array";
  if (value.is_object()) return "object";
  return "binary";
}

Result<std::string> read_string(const Json& value) {
  if (!value.is_string()) return fail(ErrorKind::Format, invalid_type(value, "a string"));
  return value.get<std::string>();
}

Result<std::size_t> read_variant(const Json& value, std::string_view type_name,
                                 std::span<const std::string_view> names) {
  std::string name;
  if (value.is_string()) {
    name = value.get<std::string>();
  } else if (value.is_object() && value.size() == 1 && value.begin().value().is_null()) {
    name = value.begin().key();
  } else {
    return fail(ErrorKind::Format, invalid_type(value, type_name));
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return i;
  }
  std::string message = "unknown variant `" + name + "`, expected one of ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) message += ", ";
    message += "`" + std::string(names[i]) + "`";
  }
  return fail(ErrorKind::Format, std::move(message));
}

Result<Kind> read_kind(const Json& value) {
  return read_enum<Kind, kKindCount>(value, "enum Kind", kind_name);
}

Result<Source> read_source(const Json& value) {
  return read_enum<Source, 5>(value, "enum Source", source_name);
}

Result<Style> read_style(const Json& value) {
  return read_enum<Style, 3>(value, "enum Style", style_name);
}

std::string write_compact(const Json& value) { return dump(value, -1); }
std::string write_compact(const OrderedJson& value) { return dump(value, -1); }
std::string write_indented(const Json& value) { return dump(value, 2); }
std::string write_indented(const OrderedJson& value) { return dump(value, 2); }

}  // namespace kovra
