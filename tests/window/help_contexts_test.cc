// Every help context that the window and its About box use opens a topic of the help file that
// the build writes: the numbers that the menus carry, F1, and the About box's second button.
#include <set>
#include <string>

#include "library/about_box.h"
#include "tests/support/fixture_db.h"
#include "tests/window/window_env.h"
#include "tools/helpmap/help_file.h"

namespace tavimor::window_test {
namespace {

using ui::headless::ChooseMenuItem;
using ui::headless::ClickButton;
using ui::headless::PressKey;

void CollectMenuContexts(ui::MenuItem& menu, const ui::MenuItem* never_shown,
                         std::set<unsigned>& contexts) {
  for (int i = 0; i < menu.Count(); ++i) {
    ui::MenuItem& item = menu.Item(i);
    if (&item == never_shown) continue;
    if (item.HelpContext() != 0) contexts.insert(static_cast<unsigned>(item.HelpContext()));
    CollectMenuContexts(item, never_shown, contexts);
  }
}

TEST_F(WindowTest, EveryHelpContextOfTheWindowOpensATopicOfTheBuiltHelpFile) {
  TDictBox& box = NewWindow();
  box.Form().Show();
  std::set<unsigned> contexts;
  // Anagrams1 (context 13) is never shown, so no user can ask for its help.
  CollectMenuContexts(*box.MainMenu, box.Anagrams1, contexts);
  ASSERT_TRUE(PressKey(box.Form(), ui::keys::F1));
  platform_->SetModalDriver([](ui::Form& about) {
    ClickButton(ui::headless::Find<ui::Button>(about, "BitBtn1"));
  });
  ASSERT_TRUE(ChooseMenuItem(*box.About1));
  ASSERT_EQ(platform_->HelpCalls().size(), 2u);
  for (const auto& call : platform_->HelpCalls()) contexts.insert(call.Context);
  EXPECT_EQ(contexts, (std::set<unsigned>{1, 5, 8, 10, 11}));

  const helpmap::HelpFile help(fixture::ReadFileBytes(TAVIMOR_HELP_FILE));
  std::set<unsigned> mapped;
  for (const helpmap::ContextMapEntry& e : help.ContextMap()) mapped.insert(e.Number);
  for (unsigned context : contexts) EXPECT_TRUE(mapped.count(context)) << "context " << context;
}

}  // namespace
}  // namespace tavimor::window_test
