/*
 * Checks the keyed hash against known outputs, then the identifier built for a machine: 16
 * lower-case hex digits that stay the same for equivalent spellings of the raw id and differ for
 * the other ids tried.
 */
#include "app/machine_id.h"

#include <gtest/gtest.h>

#include <string>

namespace kovra {
namespace {

TEST(MachineId, SipHashMatchesTheReferenceVectors) {
  std::array<std::uint8_t, 16> key{};
  for (int i = 0; i < 16; ++i) key[i] = static_cast<std::uint8_t>(i);
  std::string message;
  EXPECT_EQ(siphash24(key, message), 0x726fdb47dd0e0e31ULL);
  // Bytes 0 to 14 make one full 8-byte block and a 7-byte tail.
  for (int i = 0; i < 15; ++i) message.push_back(static_cast<char>(i));
  EXPECT_EQ(siphash24(key, message), 0xa129ca6149be45e5ULL);
  message.push_back(15);  // a whole second block and an empty tail
  EXPECT_EQ(siphash24(key, message), 0x3f2acc7f57c29bdbULL);
}

TEST(MachineId, IsAStableKeyedHashNeverTheRawId) {
  const std::string raw = "4c4c4544003a4b1080334ac04f4d3232";
  const std::string id = machine_identifier_for(raw);
  EXPECT_EQ(id.size(), 16u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
  EXPECT_EQ(raw.find(id.substr(0, 6)), std::string::npos) << id;
  // A trailing newline and the letter case of the raw id must not change the result.
  EXPECT_EQ(machine_identifier_for(raw + "\n"), id);
  EXPECT_EQ(machine_identifier_for("4C4C4544003A4B1080334AC04F4D3232"), id);
  EXPECT_NE(machine_identifier_for("4c4c4544003a4b1080334ac04f4d3233"), id);
  EXPECT_NE(machine_identifier_for("my-laptop"), machine_identifier_for("my-desktop"));

  EXPECT_EQ(machine_identifier().size(), 16u);
  // Equal addresses mean both calls return the same stored object.
  EXPECT_EQ(&machine_identifier(), &machine_identifier());
}

}  // namespace
}  // namespace kovra
