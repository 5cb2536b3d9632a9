#include "base/json_record.h"

#include <string>
#include <unordered_set>
#include <vector>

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

template <class Value>
std::string dump(const Value& value, int indent) {
  return value.dump(indent, ' ', false, Value::error_handler_t::replace);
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

std::string write_compact(const Json& value) { return dump(value, -1); }
std::string write_compact(const OrderedJson& value) { return dump(value, -1); }
std::string write_indented(const Json& value) { return dump(value, 2); }
std::string write_indented(const OrderedJson& value) { return dump(value, 2); }

}  // namespace kovra
