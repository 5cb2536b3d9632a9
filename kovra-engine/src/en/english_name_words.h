// Vocabularies of the English person-name passes: given names, stop words, place words,
// romanised surnames, pinyin syllables and the pairs that are never a name. Exact,
// case-sensitive ASCII words in their order. Constant data, safe to read from any thread.
#pragma once

#include <iterator>
#include <string_view>

namespace kovra {

// Common English given names, standing alone or before a surname.
inline constexpr std::string_view GIVEN_NAMES[] = {
    "James",     "John",      "Robert",    "Michael",     "William",   "David",     "Richard",
    "Joseph",    "Thomas",    "Charles",   "Christopher", "Daniel",    "Matthew",   "Anthony",
    "Donald",    "Steven",    "Paul",      "Andrew",      "Joshua",    "Kenneth",   "Kevin",
    "Brian",     "George",    "Edward",    "Ronald",      "Timothy",   "Jason",     "Jeffrey",
    "Ryan",      "Jacob",     "Gary",      "Nicholas",    "Eric",      "Jonathan",  "Stephen",
    "Larry",     "Justin",    "Scott",     "Brandon",     "Benjamin",  "Samuel",    "Gregory",
    "Alexander", "Patrick",   "Raymond",   "Jack",        "Dennis",    "Jerry",     "Tyler",
    "Aaron",     "Jose",      "Adam",      "Henry",       "Nathan",    "Douglas",   "Zachary",
    "Peter",     "Kyle",      "Walter",    "Ethan",       "Jeremy",    "Harold",    "Keith",
    "Christian", "Roger",     "Noah",      "Gerald",      "Carl",      "Terry",     "Sean",
    "Austin",    "Arthur",    "Lawrence",  "Jesse",       "Dylan",     "Bryan",     "Joe",
    "Jordan",    "Albert",    "Logan",     "Randy",       "Ralph",     "Roy",       "Eugene",
    "Wayne",     "Louis",     "Philip",    "Bobby",       "Johnny",    "Bradley",   "Tony",
    "Leo",       "Lucas",     "Oliver",    "Harry",       "Oscar",     "Simon",     "Vincent",
    "Frank",     "Eddie",     "Allen",     "Alan",        "Tom",       "Tim",       "Jim",
    "Mike",      "Ken",       "Ben",       "Sam",         "Alex",      "Nick",      "Steve",
    "Dave",      "Andy",      "Jimmy",     "Danny",       "Tommy",     "Mary",      "Patricia",
    "Jennifer",  "Linda",     "Elizabeth", "Barbara",     "Susan",     "Jessica",   "Sarah",
    "Karen",     "Nancy",     "Lisa",      "Betty",       "Margaret",  "Sandra",    "Ashley",
    "Kimberly",  "Emily",     "Donna",     "Michelle",    "Dorothy",   "Carol",     "Amanda",
    "Melissa",   "Deborah",   "Stephanie", "Rebecca",     "Sharon",    "Laura",     "Cynthia",
    "Kathleen",  "Amy",       "Shirley",   "Angela",      "Helen",     "Anna",      "Brenda",
    "Pamela",    "Nicole",    "Emma",      "Samantha",    "Katherine", "Christine", "Debra",
    "Rachel",    "Catherine", "Carolyn",   "Janet",       "Ruth",      "Maria",     "Heather",
    "Diane",     "Virginia",  "Julie",     "Joyce",       "Victoria",  "Olivia",    "Kelly",
    "Christina", "Lauren",    "Joan",      "Evelyn",      "Judith",    "Megan",     "Cheryl",
    "Andrea",    "Hannah",    "Martha",    "Jacqueline",  "Gloria",    "Teresa",    "Sara",
    "Janice",    "Julia",     "Kathryn",   "Sophia",      "Isabella",  "Alice",     "Lily",
    "Lucy",      "Vivian",    "Cindy",     "Wendy",       "Tina",      "Sophie",    "Chloe",
    "Zoe",       "Jenny",     "Jane",      "Kate",        "Amber",     "Bella",     "Coco",
    "Sally",     "Tracy",     "Fiona",     "Eva",         "Ella",      "Irene",     "Iris",
    "Jasmine",   "Kitty",     "Nina",      "Rita",        "Stella",    "Yvonne",    "Annie",
    "Elaine",    "Gina",      "Jessie",    "Judy",        "Mandy",     "Monica",    "Peggy",
    "Queenie",   "Sherry",    "Vicky",     "Winnie",      "Abby",      "Jeff",      "Leon",
    "Marco",     "Mason",     "Owen",      "Edison",      "Frankie",   "Gavin",     "Ivan",
    "Jackson",   "Kelvin",    "Kenny",     "Liam",        "Nelson",    "Ricky",     "Stanley",
    "Wilson"};
// The array takes its length from its entries, so this count must change with every word added or
// removed. It also catches a forgotten comma: "Tom" "Tim" would join into the single entry
// "TomTim", the size would fall to 252 and the build would stop. Swapping one name for another
// keeps 253 and passes. Short forms are entries of their own, as an exact comparison does not lead
// from "Tim" to "Timothy".
static_assert(std::size(GIVEN_NAMES) == 253);

// A name holding one of these words (trailing "." and "," removed) is no name.
inline constexpr std::string_view NAME_STOP_WORDS[] = {
    "The",     "This",    "That",     "Best",      "Regards",   "Thank",    "Thanks",  "You",
    "Your",    "Our",     "Dear",     "Sir",       "Madam",     "All",      "Team",    "Company",
    "Limited", "Inc",     "Street",   "Road",      "Avenue",    "City",     "County",  "State",
    "Section", "Article", "Party",    "Agreement", "Contract",  "Date",     "Page",    "Total",
    "Amount",  "Hello",   "Hi",       "Yours",     "Sincerely", "Customer", "Service", "Department",
    "Office",  "Manager", "Director", "Board",     "Committee", "Mr",       "Ms"};
// Entries carry no full stop or comma, because the words are compared after those are cut from
// their end: "Inc." becomes "Inc" and matches, while an entry spelled "Inc." could not be reached.
// One hit is enough to reject, so "Dear John" is no name although "John" is a given name. A word
// put here therefore blocks each name that contains it, and should not also be a name in its own
// right.
static_assert(std::size(NAME_STOP_WORDS) == 47);

// A surname or a following word that is one of these makes the name a place.
inline constexpr std::string_view PLACE_WORDS[] = {
    "Way",     "Bay",      "Road",     "Lane",     "Zone",    "Park",   "City",
    "Town",    "Lake",     "Hill",     "Drive",    "Tower",   "Plaza",  "River",
    "Street",  "Avenue",   "Center",   "Centre",   "Island",  "County", "Bridge",
    "Village", "District", "Building", "Province", "Mountain"};
// These words settle cases where a given name opens a place: "Victoria" is in `GIVEN_NAMES`, but
// "Victoria Park" is a place because of its second word. "Center" and "Centre" both stand here
// since the comparison is exact; a plural or another spelling needs its own entry. "Road", "City",
// "Street", "Avenue" and "County" are in `NAME_STOP_WORDS` too, so taking one of them out of a
// single list does not make it acceptable in a name.
static_assert(std::size(PLACE_WORDS) == 26);

// Common Chinese surnames in pinyin, Capitalised.
inline constexpr std::string_view ROMANISED_SURNAMES[] = {
    "Wang", "Li",   "Zhang", "Liu",  "Chen",  "Yang", "Huang", "Zhao", "Wu",    "Zhou",  "Xu",
    "Sun",  "Ma",   "Zhu",   "Hu",   "Guo",   "He",   "Gao",   "Lin",  "Luo",   "Zheng", "Liang",
    "Xie",  "Song", "Tang",  "Han",  "Feng",  "Deng", "Cao",   "Peng", "Zeng",  "Xiao",  "Tian",
    "Dong", "Yuan", "Pan",   "Yu",   "Jiang", "Cai",  "Du",    "Ye",   "Cheng", "Wei",   "Su",
    "Lu",   "Ding", "Ren",   "Shen", "Yao",   "Jin",  "Fu",    "Shi",  "Qian",  "Fan",   "Fang",
    "Bai",  "Cui",  "Qin",   "Kang", "Lei",   "Hou",  "Shao",  "Meng", "Long",  "Duan",  "Hao",
    "Kong", "Gu",   "Mao",   "Qiu",  "Xiong", "Dai",  "Wan",   "Xue",  "Yan",   "Mo",    "Tan"};
// The entries are capitalised, unlike the syllables below, so a word must be looked up here as it
// is written: "Chen" matches, "chen" and "CHEN" do not. "He", "Long", "Song", "Sun" and "Fan" are
// also English words, so a hit says little without the word beside it. Neither this list nor the
// syllable list is derived from the other, and a surname added here does not become a syllable
// there.
static_assert(std::size(ROMANISED_SURNAMES) == 77);

// The pinyin syllables `is_pinyin_word` recognises, lower case.
inline constexpr std::string_view PINYIN_SYLLABLES[] = {
    "a",     "ai",    "an",    "ang",  "ao",    "ba",   "bai",   "ban",   "bang",  "bao",  "bei",
    "ben",   "bin",   "bing",  "bo",   "can",   "cai",  "cang",  "cen",   "chang", "chao", "chen",
    "cheng", "chi",   "chong", "chu",  "chun",  "ci",   "cong",  "cui",   "da",    "dai",  "dan",
    "dang",  "dao",   "de",    "deng", "di",    "dian", "ding",  "dong",  "du",    "duan", "dun",
    "duo",   "e",     "en",    "er",   "fa",    "fan",  "fang",  "fei",   "fen",   "feng", "fu",
    "gang",  "gao",   "ge",    "gen",  "geng",  "gong", "gu",    "guan",  "guang", "gui",  "guo",
    "hai",   "han",   "hang",  "hao",  "he",    "hong", "hou",   "hu",    "hua",   "huai", "huan",
    "huang", "hui",   "jia",   "jian", "jiang", "jiao", "jie",   "jin",   "jing",  "jiu",  "ju",
    "juan",  "jun",   "kai",   "kang", "ke",    "kun",  "lan",   "lang",  "le",    "lei",  "li",
    "lian",  "liang", "lin",   "ling", "liu",   "long", "lu",    "lun",   "luo",   "lv",   "ma",
    "man",   "mei",   "meng",  "mi",   "mian",  "miao", "min",   "ming",  "mo",    "mu",   "na",
    "nan",   "ning",  "niu",   "nuo",  "pan",   "pei",  "peng",  "pin",   "ping",  "qi",   "qian",
    "qiang", "qiao",  "qin",   "qing", "qiu",   "quan", "ran",   "rong",  "rou",   "ru",   "rui",
    "run",   "ruo",   "sha",   "shan", "shang", "shao", "shen",  "sheng", "shi",   "shu",  "shuang",
    "shui",  "shun",  "si",    "song", "su",    "sui",  "tai",   "tao",   "teng",  "tian", "ting",
    "tong",  "wan",   "wei",   "wen",  "xi",    "xia",  "xian",  "xiang", "xiao",  "xin",  "xing",
    "xiong", "xiu",   "xu",    "xuan", "xue",   "xun",  "ya",    "yan",   "yang",  "yao",  "ye",
    "yi",    "yin",   "ying",  "yong", "you",   "yu",   "yuan",  "yue",   "yun",   "ze",   "zhan",
    "zhang", "zhao",  "zhe",   "zhen", "zheng", "zhi",  "zhong", "zhou",  "zhu",   "zi",   "zong"};
// A capitalised word has to be lower-cased before it is compared with these: "Wei" is found only
// as "wei". The order is not strictly alphabetical, "can" stands before "cai", so a binary search
// over the array would be wrong. Some entries are also made of shorter ones: "xian" is one
// syllable or "xi" and "an", so a word may split in more than one way. "lv" is the usual ASCII
// spelling of "lü".
static_assert(std::size(PINYIN_SYLLABLES) == 209);

// Pairs of words that read like a romanised name but are not one.
inline constexpr std::string_view EXCLUDED_BARE_PAIRS[] = {"Hong Kong", "Li Ning", "Xi An"};
// Each entry is a whole pair with one space and both words capitalised, so "Xi'an" or "HONG KONG"
// is not equal to any of them. The pairs are needed because their parts look like parts of a name:
// "Kong" is a listed surname and "hong" a listed syllable, and "xi" and "an" are both syllables.
// Excluding the pair leaves its words usable in other names, which removing "Kong" from the
// surnames would not.
static_assert(std::size(EXCLUDED_BARE_PAIRS) == 3);

}  // namespace kovra
