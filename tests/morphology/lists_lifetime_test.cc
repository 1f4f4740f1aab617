// The word lists installed by an index that is still alive while the program ends: the index
// then uninstalls them during the destruction of static objects, and the slot it writes to must
// still exist (found by fuzzing: a use of the destroyed slot at exit).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "morphology/word_lists.h"

namespace tavimor {
namespace {

// Holds the lists as an index does and uninstalls them when it goes, as ~TIndex does.
struct ListHolder {
  std::shared_ptr<const WordLists> lists;
  ~ListHolder() {
    if (lists && &ActiveWordLists() == lists.get()) InstallWordLists(nullptr);
  }
};

TEST(ListsLifetimeDeathTest, AnIndexFreedAtProgramEndFindsItsSlot) {
  // A fresh process, so that the holder is made before the morphology's own statics.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        static ListHolder holder;  // constructed first, destroyed last
        auto lists = std::make_shared<WordLists>();
        lists->Lists[0] = ";LEAF\tLEAVES;";
        holder.lists = lists;
        InstallWordLists(lists);
        if (ActiveWordLists().List(IrregularList::Noun) != ";LEAF\tLEAVES;") std::_Exit(3);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tavimor
