// Checking an update package against the updater's public key. Packages are signed with
// minisign (Ed25519): the public key is the base64 form of a minisign public-key text (a comment
// line, then the key line "Ed" + key id + key), and a package's signature is the base64 form of a
// minisign signature text (untrusted comment, signature line, trusted comment, global signature).
// Both the plain ("Ed") and the prehashed ("ED", BLAKE2b-512) signature forms are accepted; the
// trusted comment is checked too.
//
// Every failure's message contains the word "signature", which is what the update command looks
// for to tell a refused package from a failed download. Stateless; safe from any thread.
#pragma once

#include <string_view>

#include "kovra/error.h"

namespace kovra {

// Succeeds when `signature_base64` is a signature of `data` made with the secret key of
// `public_key_base64`. Fails (kind `Format`) for a key or signature that cannot be read, a
// signature made with another key, or one that does not verify.
Result<void> verify_package_signature(std::string_view data, std::string_view public_key_base64,
                                      std::string_view signature_base64);

}  // namespace kovra
