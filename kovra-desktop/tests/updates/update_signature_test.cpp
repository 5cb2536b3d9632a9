// Packages signed with a key made here: good signatures verify, and every kind of tampering is
// refused with a text that names the signature.
#include "app/update_signature.h"

#include <gtest/gtest.h>

#include <string>

#include "package_fixtures.h"

namespace kovra {
namespace {

using testing_support::MinisignKey;
using testing_support::to_base64;

// Flips the lowest bit of the byte at `at`.
std::string flipped(std::string text, std::size_t at) {
  // XOR with 1 changes a single bit and keeps the length, so 'k' (0x6b) becomes 'j' (0x6a) and
  // nothing else differs from the signed data.
  text[at] = static_cast<char>(text[at] ^ 1);
  return text;
}

TEST(UpdateSignature, GoodSignaturesVerifyInBothForms) {
  const MinisignKey key;
  const std::string data = "package bytes \x01\x02 and more";
  for (bool prehashed : {true, false}) {
    const auto verified =
        verify_package_signature(data, key.public_key(), key.sign(data, prehashed));
    // The streamed text is evaluated only when the expectation fails, so error() is read only when
    // there is an error.
    EXPECT_TRUE(verified) << "prehashed " << prehashed << ": " << verified.error().display();
  }
}

TEST(UpdateSignature, TamperingIsRefusedNamingTheSignature) {
  const MinisignKey key;
  const MinisignKey other;
  const std::string data(4096, 'k');
  const std::string good = key.sign(data);
  // The signature text with its trusted comment changed (the global signature no longer fits).
  const std::string relabelled = [&] {
    std::string text;
    // Base64 text is longer than the bytes it encodes, so a buffer of the encoded length is large
    // enough; the resize below cuts it to what was decoded.
    std::string decoded(good.size(), '\0');
    std::size_t length = 0;
    sodium_base642bin(reinterpret_cast<unsigned char*>(decoded.data()), decoded.size(), good.data(),
                      good.size(), nullptr, &length, nullptr, sodium_base64_VARIANT_ORIGINAL);
    decoded.resize(length);
    const std::size_t at = decoded.find("file:");
    // The replacement has the same five bytes in length, so every other byte, both signatures
    // included, stays where it was. Were "file:" absent, replace would throw on npos and the test
    // would fail instead of passing for nothing.
    decoded.replace(at, 5, "FILE:");
    return to_base64(decoded);
  }();

  struct Case {
    const char* what;
    std::string data;
    std::string key;
    std::string signature;
  };
  // Each row spoils one input and keeps the others valid, so a refusal can only come from the
  // named change. The 4096 bytes of data put offset 2000 well inside the package and 4095 at its
  // very end.
  const Case cases[] = {
      {"one byte of the package flipped", flipped(data, 2000), key.public_key(), good},
      {"the last byte flipped", flipped(data, data.size() - 1), key.public_key(), good},
      {"a byte appended", data + "x", key.public_key(), good},
      {"another key", data, other.public_key(), good},
      {"signed by another key", data, key.public_key(), other.sign(data)},
      {"trusted comment changed", data, key.public_key(), relabelled},
      {"signature not base64", data, key.public_key(), "%%%"},
      {"empty signature", data, key.public_key(), ""},
      {"empty key", data, "", good},
      {"key of the wrong length", data, to_base64("c\n" + to_base64("Edshort") + "\n"), good},
  };
  for (const Case& c : cases) {
    const auto verified = verify_package_signature(c.data, c.key, c.signature);
    // An assertion, not an expectation: the next line reads error(), which a wrongly accepted case
    // would not have.
    ASSERT_FALSE(verified) << c.what;
    EXPECT_NE(verified.error().display().find("signature"), std::string::npos)
        << c.what << ": " << verified.error().display();
  }
}

}  // namespace
}  // namespace kovra
