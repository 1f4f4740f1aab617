#include "bench/wordnet_side.h"

#include <algorithm>

extern "C" {
#include <wn.h>
}

namespace tavimor::bench {

bool InitWordNet() { return wninit() == 0; }

std::string WordNetForm(std::string_view typed) {
  std::string form(typed);
  for (char& c : form) {
    if (c == ' ') c = '_';
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return form;
}

std::vector<std::string> WordNetBaseForms(const std::string& form, int pos) {
  std::vector<std::string> forms;
  std::string buffer = form;  // morphstr may write into its argument
  for (char* base = morphstr(buffer.data(), pos); base != nullptr; base = morphstr(nullptr, pos))
    forms.emplace_back(base);
  return forms;
}

void WordNetSearch(std::string_view typed, WordNetResult& result) {
  result.Senses = 0;
  result.GlossBytes = 0;
  result.Words.clear();
  result.BaseForms.clear();
  const std::string word = WordNetForm(typed);
  for (int pos = NOUN; pos <= ADV; ++pos) {
    // The word itself first, then every distinct base form that the morphology finds.
    std::vector<std::string> forms{word};
    for (std::string& base : WordNetBaseForms(word, pos))
      if (std::find(forms.begin(), forms.end(), base) == forms.end())
        forms.push_back(std::move(base));
    for (std::string& form : forms) {
      // The library's search for programs: every sense of the form (its spellings with
      // hyphens or underscores included), each a synset with its words and gloss.
      SynsetPtr senses = findtheinfo_ds(form.data(), pos, SYNS, ALLSENSES);
      if (senses == nullptr) continue;
      result.BaseForms.push_back(std::to_string(pos) + ":" + form);
      for (SynsetPtr sense = senses; sense != nullptr; sense = sense->nextss) {
        ++result.Senses;
        for (int w = 0; w < sense->wcount; ++w) result.Words.emplace_back(sense->words[w]);
        if (sense->defn != nullptr) result.GlossBytes += std::string_view(sense->defn).size();
      }
      free_syns(senses);
    }
  }
}

}  // namespace tavimor::bench
