// The identifier of this computer that travels with reports to the maker's service. It is stable
// (the same for every report from this machine) but never the system's machine id itself: it is
// a keyed hash (SipHash-2-4) of the application's own tag, keyed with the machine id, so the
// service cannot recover the machine id nor match it with what other programs send.
//
// Stateless apart from the identifier computed once per process; safe from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kovra {

// SipHash-2-4 of `message` under the 128-bit `key`: a keyed hash whose output says nothing about
// the key.
std::uint64_t siphash24(const std::array<std::uint8_t, 16>& key, std::string_view message);

// The identifier for a given machine id text (as found in /etc/machine-id: 32 hexadecimal
// digits, white space around them ignored): 16 lower-case hexadecimal digits. Any other text
// (such as a host name) is folded into the key byte by byte, so every input gives a stable
// identifier.
std::string machine_identifier_for(std::string_view machine_id);

// The identifier of this computer: `machine_identifier_for` of /etc/machine-id, else of
// /var/lib/dbus/machine-id, else of the host name. Computed on the first call.
const std::string& machine_identifier();

}  // namespace kovra
