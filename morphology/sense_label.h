// The word shown for a sense that has no definition text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavimor {

// words: the sense's words (at least one; an empty list gives ""); headword: the word whose
// senses are shown.
std::string ChooseSenseLabel(const std::vector<std::string>& words, std::string_view headword);
// The same for views of the words (a sense record's).
std::string ChooseSenseLabel(const std::vector<std::string_view>& words, std::string_view headword);

}  // namespace tavimor
