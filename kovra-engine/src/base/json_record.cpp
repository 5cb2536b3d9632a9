#include "kovra/json_record.h"

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "kovra/messages.h"

namespace kovra {
namespace {

// One open object or array while a text is parsed: what identifies the member or element being
// read in it, and its node among the repeated keys once one of them needs it.
struct OpenContainer {
  bool is_object = false;
  std::unordered_set<std::string> keys;  // objects: the keys met so far
  std::string key;                       // objects: the key of the member being read
  std::size_t index = 0;                 // arrays: the index of the element being read
  std::optional<std::size_t> node;
};

// Thrown from the parser's callback to stop at the first container past the depth cap.
struct TooDeep {};

// A value of the innermost array is complete: the next one has the next index.
void element_done(std::vector<OpenContainer>& open) {
  if (!open.empty() && !open.back().is_object) ++open.back().index;
}

// The node of the innermost open container. Nodes are made from the outermost container that
// has none yet, each at most once while it is open, so the work stays within the text's size.
std::size_t innermost_node(std::vector<OpenContainer>& open, RepeatedKeys& repeated) {
  std::size_t known = open.size() - 1;
  while (!open[known].node) --known;  // the top-level container has the root node
  for (std::size_t level = known + 1; level < open.size(); ++level) {
    const OpenContainer& parent = open[level - 1];
    open[level].node =
        repeated.child(*parent.node, parent.is_object ? parent.key : std::to_string(parent.index));
  }
  return *open.back().node;
}

// The components of a JSON pointer, "~1" and "~0" turned back into "/" and "~".
std::vector<std::string> pointer_components(std::string_view pointer) {
  std::vector<std::string> components;
  while (!pointer.empty()) {
    pointer.remove_prefix(1);  // the "/" that opens each component
    const std::size_t end = pointer.find('/');
    const std::string_view raw = pointer.substr(0, end);
    std::string& component = components.emplace_back();
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '~' && i + 1 < raw.size() && (raw[i + 1] == '0' || raw[i + 1] == '1')) {
        component.push_back(raw[++i] == '0' ? '~' : '/');
      } else {
        component.push_back(raw[i]);
      }
    }
    pointer.remove_prefix(raw.size());
  }
  return components;
}

template <class Value>
std::string dump(const Value& value, int indent) {
  return value.dump(indent, ' ', false, Value::error_handler_t::replace);
}

}  // namespace

bool RepeatedKeys::contains(std::string_view object_pointer, std::string_view key) const {
  if (keys_.empty()) return false;
  std::size_t node = kRoot;
  for (std::string& component : pointer_components(object_pointer)) {
    const auto found = children_.find({node, std::move(component)});
    if (found == children_.end()) return false;
    node = found->second;
  }
  return keys_.contains({node, std::string(key)});
}

std::size_t RepeatedKeys::child(std::size_t parent, std::string component) {
  const std::size_t next = children_.size() + 1;  // node 0 is the root
  return children_.try_emplace({parent, std::move(component)}, next).first->second;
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
        if (open.size() >= kMaxJsonDepth) throw TooDeep{};
        OpenContainer& container = open.emplace_back();
        container.is_object = event == Json::parse_event_t::object_start;
        if (open.size() == 1) container.node = RepeatedKeys::kRoot;
        break;
      }
      case Json::parse_event_t::key: {
        OpenContainer& object = open.back();
        object.key = parsed.get<std::string>();
        if (!object.keys.insert(object.key).second) {
          doc.repeated.add(innermost_node(open, doc.repeated), object.key);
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
  } catch (const TooDeep&) {
    std::string message(kJsonTooDeepPrefix);
    message += std::to_string(kMaxJsonDepth);
    message += kJsonTooDeepSuffix;
    return fail(ErrorKind::Format, std::move(message));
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
