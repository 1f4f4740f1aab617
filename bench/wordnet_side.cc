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

bool WordNetHasLemma(const std::string& form, int pos) {
  std::string buffer = form;
  IndexPtr idx = index_lookup(buffer.data(), pos);
  if (idx == nullptr) return false;
  free_index(idx);
  return true;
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
      IndexPtr idx = getindex(form.data(), pos);
      if (idx == nullptr) continue;
      result.BaseForms.push_back(std::to_string(pos) + ":" + idx->wd);
      for (int i = 0; i < idx->off_cnt; ++i) {
        SynsetPtr sense = read_synset(pos, static_cast<long>(idx->offset[i]), idx->wd);
        if (sense == nullptr) continue;
        ++result.Senses;
        for (int w = 0; w < sense->wcount; ++w) result.Words.emplace_back(sense->words[w]);
        if (sense->defn != nullptr) result.GlossBytes += std::string_view(sense->defn).size();
        free_synset(sense);
      }
      free_index(idx);
    }
  }
}

}  // namespace tavimor::bench
