// What the window tests share: the headless platform with its settings in a temporary
// directory, the library-wide state filled as start-up fills it, a small fixture database whose
// words exercise the window's paths, and a few helpers that act as the user does.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/fixture_db.h"
#include "ui/headless/headless_platform.h"
#include "ui/headless/user_actions.h"
#include "window/dict_box.h"

namespace tavimor::window_test {

// The fixture database, written once per test program.
//
//   cat    noun: 1 gloss (long, wraps), 2 gloss beginning with a digit (hypernym prefix),
//                3 no gloss (label from its words), 4 no gloss, no other word (label from its
//                hypernym's word 2), 5 nothing at all (writes no line), 6 gloss, with a
//                Derived link that belongs to another of its words
//          verb: 1 with hypernym and Entails links, 2 gloss only
//   cats   (regular plural and third person of cat, through the base-form fallback)
//   happy  adjective with Similar, Antonyms and See Also links; happier -> "B" item
//   of, amid, hmm, shush   direct entries (lower-case, upper-case, unknown class letter,
//                reached by shushed through a base form)
//   line   12 noun senses; long: 101 senses whose text passes 10,000 characters
//   fivehundred, fivehundredone   500 and 501 distinct synonyms
//   broken   a Hypernyms link to word 7 of a two-word sense (a data fault)
//   shattered   a sense labelled by a hypernym link to word 9 of a two-word sense
//   grammar  a noun whose first gloss contains "Adverb:"
//   glance   a verb sense labelled by its hypernym, a noun sense
//   grin     noun with a synonym and a Derived link, verb with no other word and a Hypernyms link
struct FixtureFiles {
  std::string Directory;
};
const FixtureFiles& Fixture();

// The expected definition text of cat, line by line.
std::string CatText();
std::string Join(const std::vector<std::string>& lines);  // with CR LF between lines

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Points the library at a database directory (TAVIMOR.IDX and TAVIMOR.DAT).
  void UseDatabase(const std::string& directory);

  // A window owned by the test, as the modal export owns its window.
  TDictBox& NewWindow();
  // Types word into the look-up field and clicks Search, as the user does. Returns false when
  // the Search button refused the click (disabled).
  bool Search(TDictBox& box, std::string_view word);
  // Clicks in the definition box at column of the line whose text starts with prefix.
  bool ClickLine(TDictBox& box, std::string_view prefix, int column);
  int LineOf(TDictBox& box, std::string_view prefix);  // displayed line, -1 when none
  // The message boxes shown so far.
  const std::vector<ui::headless::MessageBoxRecord>& MessageBoxes() const;
  std::string Setting(const std::string& key);  // KPZ.INI, section Tavimor; "" when missing

  static std::vector<std::string> Items(const ui::ListBox& list) { return list.Items(); }
  static std::vector<std::string> Tabs(const ui::TabControl& tabs) { return tabs.Tabs(); }
  static std::string SelectedTab(const ui::TabControl& tabs);
  // Names of the visible items among ViewMenu items 0..12.
  static std::vector<std::string> VisibleWordsItems(TDictBox& box);

  std::unique_ptr<ui::headless::HeadlessPlatform> platform_;
  std::unique_ptr<fixture::TempDir> settings_dir_;
  std::vector<std::unique_ptr<TDictBox>> windows_;
};

}  // namespace tavimor::window_test
