/*
 * Prints an error as its message and causes joined by colons; wrapping makes the old message the
 * first cause and keeps the kind.
 */
#include "kovra/error.h"

namespace kovra {

std::string Error::display() const {
  std::string out = message;
  for (const std::string& cause : causes) {
    if (!out.empty()) out += ": ";
    out += cause;
  }
  return out;
}

Error Error::wrap(std::string outer) const {
  Error wrapped{kind, std::move(outer), {}};
  wrapped.causes.reserve(causes.size() + 1);
  wrapped.causes.push_back(message);
  wrapped.causes.insert(wrapped.causes.end(), causes.begin(), causes.end());
  return wrapped;
}

}  // namespace kovra
