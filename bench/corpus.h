// Generated benchmark corpora: realistic Chinese contract and report text with names, phone,
// identity and bank numbers, addresses and amounts; English business mail; and adversarial
// inputs for the patterns.
// Deterministic for a given size.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kovra::bench {

// About `bytes` bytes of contract-like text, cut at a line end.
std::string contract_corpus(std::size_t bytes);
// About `bytes` bytes of English business mail: names, companies, e-mail and postal addresses,
// telephone, account, invoice and policy numbers, amounts and dates among ordinary prose.
std::string english_business_corpus(std::size_t bytes);
// About `bytes` bytes of ordinary prose in which nothing is sensitive.
std::string plain_corpus(std::size_t bytes);
// `piece` repeated as often as it fits in `bytes` bytes.
std::string repeated(std::string_view piece, std::size_t bytes);
// "a.a.a.…" of `bytes` bytes.
std::string dotted_letters(std::size_t bytes);
// Digits separated by single blanks, `bytes` bytes.
std::string spaced_digits(std::size_t bytes);

}  // namespace kovra::bench
