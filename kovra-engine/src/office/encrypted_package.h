// Recognising an Open XML package that is protected by a password. Such a file is not a ZIP
// archive: Office writes a compound file (the container of the 97-2003 formats) that holds the
// encrypted package in a stream named "EncryptedPackage" beside its key data "EncryptionInfo".
#pragma once

#include <string_view>

namespace kovra {

// True when `bytes` starts with the compound-file signature and its directory holds the streams
// "EncryptionInfo" and "EncryptedPackage". Looks only at directory records where the format puts
// them (128-byte records in the sectors after the header), so the same name written inside a
// 97-2003 document's text is not mistaken for them. Never fails.
bool is_encrypted_package(std::string_view bytes);

// True when `bytes` has more than 3 bytes and starts with D0 CF 11 E0, the first bytes of the
// compound-file signature.
bool has_compound_file_signature(std::string_view bytes);

}  // namespace kovra
