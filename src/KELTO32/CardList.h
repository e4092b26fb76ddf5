// The bases an administrator allows the card to be used at: a root-owned text file, one
// hexadecimal base per line ("300", "0x300"), "#" starting a comment, blank lines ignored.
// The port helper reads it before it drops any privilege and serves no other base; the
// kernel grants it the four ports of these bases and nothing else of the card's range.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelto32 {

// Where the list is installed.
const char* InstalledCardList();

struct TCardList {
  std::vector<unsigned> Bases;  // ascending, each once
  std::string Error;            // why the list cannot be used ("" when it can)
};

// Parses the text of the list. Any line that is not a card base (a multiple of 8 from 0x100
// to 0x3F8) makes the whole list unusable, naming the line: a typing error never widens or
// silently narrows what was meant. A list with no base is unusable too.
TCardList ParseCardList(std::string_view Text);

// What the file itself must be for its words to count: a regular file owned by root that
// nobody else may write. "" when trusted, else why not.
std::string CardListDistrust(bool Regular, unsigned Owner, unsigned Mode);

// Opens Path without following a link, checks it as above and parses it. Every refusal says
// what to do about it.
TCardList ReadCardList(const std::string& Path);

// How an administrator adds a base, for refusal texts.
std::string HowToAllowABase(const std::string& Path);

}  // namespace kelto32
