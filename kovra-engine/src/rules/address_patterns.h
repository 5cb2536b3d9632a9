// The three assembled patterns of the postal-address pass (addresses.h) and the character classes
// they are built from. Each function assembles its pattern text from the place names (places.h)
// and the address vocabulary (address_words.h) in the dialect of text/regex.h; the `*_regex`
// accessors compile it once per process on first use and share the result read-only between
// threads.
#pragma once

#include <string>

#include "kovra/regex.h"

namespace kovra {

// `ADDRESS_CHAR`: one Han character, ASCII letter or digit, hyphen, "#" or parenthesis (full-width
// or ASCII), unless it is one of the address stop characters.
std::string address_char_class();

// The road-name class of the district and city patterns: one Han character or ASCII digit, unless
// it is one of the address stop characters.
std::string road_name_char_class();

// `UNIT_SUFFIX`: any number of unit parts (building, house, room, unit, floor and the like).
std::string unit_suffix_pattern();

// `REGION_ADDRESS`: a province or large city, an optional administrative suffix, as few address
// characters as possible (at most 40) up to the first address ending, then unit parts.
std::string region_address_pattern();

// `DISTRICT_ADDRESS`: one to five address characters ending in 区, 县 or 镇, a road name of 1 to 15
// characters, a road word, a house number with 号, then unit parts.
std::string district_address_pattern();

// `CITY_ADDRESS`: two to four address characters ending in 市, 州 or 盟, an optional district,
// county, city or banner, then road, house number and unit parts as in the district pattern.
std::string city_address_pattern();

// The compiled patterns (compiled on first use; "bad regex" ends the process, as for every
// built-in pattern).
const Regex& region_address_regex();
const Regex& district_address_regex();
const Regex& city_address_regex();

}  // namespace kovra
