// Vocabularies of the named-thing passes (regions, brands, domains, media outlets, patent
// numbers): exact entries in their order. Constant data, safe to read from any thread.
#pragma once

#include <iterator>
#include <string_view>

namespace kovra {

// Street words: a region followed within 16 characters by one of these starts an address.
inline constexpr std::u32string_view STREET_WORDS[] = {
    U"路", U"街", U"道", U"巷", U"弄", U"镇", U"乡", U"村", U"号", U"小区", U"大厦", U"园"};
static_assert(std::size(STREET_WORDS) == 12);

// Common platform and product names, never taken as a brand or a media outlet.
inline constexpr std::u32string_view COMMON_PLATFORMS[] = {
    U"微信",    U"QQ",           U"抖音",         U"快手",     U"淘宝",
    U"天猫",    U"京东",         U"拼多多",       U"支付宝",   U"小红书",
    U"微博",    U"新浪微博",     U"百度",         U"今日头条", U"头条",
    U"钉钉",    U"飞书",         U"美团",         U"饿了么",   U"哔哩哔哩",
    U"B站",     U"知乎",         U"豆包",         U"DeepSeek", U"Kimi",
    U"ChatGPT", U"文心一言",     U"通义千问",     U"元宝",     U"App Store",
    U"应用宝",  U"华为应用市场", U"小米应用商店", U"苹果",     U"安卓",
    U"Android", U"iOS",          U"Windows",      U"WPS",      U"Office",
    U"Word",    U"Excel",        U"PPT",          U"AI"};
static_assert(std::size(COMMON_PLATFORMS) == 44);

// National words: a quoted name holding one of these is not a brand.
inline constexpr std::u32string_view NATIONAL_WORDS[] = {U"中国", U"国家", U"全国", U"政务",
                                                         U"政府"};
static_assert(std::size(NATIONAL_WORDS) == 5);

// Institution endings: a quoted name ending in one of these is not a brand.
inline constexpr std::u32string_view INSTITUTION_ENDINGS[] = {
    U"中学", U"小学", U"大学", U"学院", U"学校", U"医院", U"公司",
    U"集团", U"局",   U"委",   U"厅",   U"院",   U"所",   U"中心"};
static_assert(std::size(INSTITUTION_ENDINGS) == 14);

// Words near a "第…号" number that make it a patent or registration number.
inline constexpr std::u32string_view PATENT_CONTEXT_WORDS[] = {U"商标",   U"专利", U"注册证",
                                                               U"著作权", U"软著", U"登记"};
static_assert(std::size(PATENT_CONTEXT_WORDS) == 6);

// Characters that may not stand right before a domain name (an e-mail host, the inside of a
// longer name or path) and right after one.
inline constexpr std::u32string_view DOMAIN_BEFORE_STOPS = U"@./:-_";
inline constexpr std::u32string_view DOMAIN_AFTER_STOPS = U"@_-";

}  // namespace kovra
