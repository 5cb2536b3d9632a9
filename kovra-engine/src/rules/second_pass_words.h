// Data of the second rule pass: the province abbreviations that may lead a code or an account
// string, and the upper-case English words that keep a run of capitals from being read as a
// personal name. Constant data, safe to read from any thread.
#pragma once

#include <cstddef>
#include <string_view>

namespace kovra::second_pass_words {

// The 31 one-character province abbreviations, tested character by character.
inline constexpr std::u32string_view kProvinceAbbreviations =
    U"京津沪渝冀豫云辽黑湘皖鲁新苏浙赣鄂桂甘晋蒙陕吉闽贵粤青藏川宁琼";
static_assert(kProvinceAbbreviations.size() == 31);

// Upper-case words that are not parts of a personal name, separated by single blanks.
inline constexpr std::string_view kNameStopWords =
    "THE AND OF FOR WITH TO IN ON AT BY FROM OR AS IS ARE BE NOT NO YES ALL NEW OUR "
    "YOUR DISEASE PREVENTION CONTROL CENTER CENTRE HEALTH HOSPITAL MEDICAL MEDICINE "
    "CLINIC UNIVERSITY COLLEGE SCHOOL ACADEMY INSTITUTE COMPANY CORPORATION LIMITED "
    "LTD INC CO GROUP HOLDINGS BANK CHINA CHINESE PEOPLE PEOPLES REPUBLIC NATIONAL "
    "INTERNATIONAL GOVERNMENT OFFICE DEPARTMENT BUREAU COMMITTEE COMMISSION MINISTRY "
    "COURT LAW FIRM NOTICE NEWS PUBLIC SERVICE SERVICES TECHNOLOGY TECHNOLOGIES "
    "SCIENCE SCIENCES INFORMATION MANAGEMENT SYSTEM SYSTEMS DEVELOPMENT INDUSTRY "
    "INDUSTRIAL TRADE TRADING CITY PROVINCE DISTRICT COUNTY STREET ROAD AVENUE "
    "BUILDING ROOM FLOOR PARK ZONE HOTEL RESTAURANT STORE SHOP MARKET FINANCE "
    "FINANCIAL INVESTMENT INSURANCE SECURITIES ENERGY POWER ELECTRIC ENGINEERING "
    "CONSTRUCTION DESIGN EDUCATION RESEARCH LABORATORY LAB CULTURE MEDIA NETWORK "
    "DIGITAL DATA SOFTWARE ONLINE WEB SITE HOME PAGE CONTACT ABOUT HELP LOGIN EMAIL "
    "PHONE TEL FAX ADDRESS NAME DATE TIME YEAR TOTAL PRICE AMOUNT TYPE CODE NUMBER "
    "LIST TABLE REPORT ANNUAL POLICY PRIVACY TERMS COPYRIGHT RIGHTS RESERVED WELCOME "
    "ENGLISH VERSION";

// Number of words in `kNameStopWords`.
inline constexpr std::size_t kNameStopWordCount = 157;

constexpr std::size_t count_words(std::string_view blank_separated) {
  std::size_t n = blank_separated.empty() ? 0 : 1;
  for (char c : blank_separated) n += c == ' ' ? 1 : 0;
  return n;
}
static_assert(count_words(kNameStopWords) == kNameStopWordCount);

}  // namespace kovra::second_pass_words
