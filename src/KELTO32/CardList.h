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

// The text of the list at Path, opened without following a link and checked as above.
struct TCardListText {
  bool Exists = false;
  std::string Text;   // "" when it does not exist
  std::string Error;  // why its words do not count ("" when they do; a missing file is no error)
};
TCardListText ReadCardListText(const std::string& Path);

// Opens Path without following a link, checks it as above and parses it. Every refusal says
// what to do about it.
TCardList ReadCardList(const std::string& Path);

// The list's text with Base added as a line of its own (the text unchanged when it lists
// Base already), and with Base's lines removed; comments and other lines are kept as written.
// Text must parse (ParseCardList) apart from listing no base.
std::string WithBase(const std::string& Text, unsigned Base);
std::string WithoutBase(const std::string& Text, unsigned Base);

// How an administrator adds a base (the command that does it), for refusal texts.
std::string HowToAllowABase(const std::string& Path);

}  // namespace kelto32
