// Options written to KPZ.INI, showing, hiding, closing and freeing the window, help and About.
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "library/about_box.h"
#include "library/state.h"
#include "tests/window/window_env.h"

namespace tavimor::window_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ui::headless::ChooseMenuItem;
using ui::headless::ClickButton;
using ui::headless::PressKey;

// Works the window through menus, keys and buttons as a user would, then checks the window itself
// and what it leaves in Library() and KPZ.INI. Who owns a window decides how its test ends: one on
// the stack goes with its scope, while a modeless one made with new frees itself when it is closed
// through the window system. Tests that ask whether a window survived a close first run
// ProcessMessages, then look for the form's address among the open forms or count those forms.
bool IsOpenForm(ui::headless::HeadlessPlatform& platform, ui::Form& form) {
  const auto forms = platform.Forms();
  return std::find(forms.begin(), forms.end(), &ui::headless::AsHeadless(form)) != forms.end();
}

TEST_F(WindowTest, StayOnTopIsToggledAndStoredAndTheAboutBoxFollowsIt) {
  TDictBox& box = NewWindow();
  ASSERT_TRUE(ChooseMenuItem(*box.StayOnTopItem));
  EXPECT_TRUE(box.Form().StayOnTop());
  EXPECT_TRUE(box.StayOnTopItem->Checked());
  EXPECT_EQ(Setting("On Top"), "1");
  // The setting lives in KPZ.INI in the settings directory.
  std::ifstream ini(platform_->SettingsFilePath("KPZ.INI"));
  // The file is also read as plain text, which checks the section and the key as written and not
  // just the value that Setting gives back.
  std::stringstream content;
  content << ini.rdbuf();
  EXPECT_NE(content.str().find("[Tavimor]"), std::string::npos);
  EXPECT_NE(content.str().find("On Top=1"), std::string::npos);

  bool about_on_top = false;
  std::string about_name;
  // Runs while the About box is open, the only time its form can be inspected. It stays set, so
  // the second About box below reports into the same variables.
  platform_->SetModalDriver([&](ui::Form& form) {
    about_name = ui::headless::AsHeadless(form).Name();
    about_on_top = form.StayOnTop();
  });
  ASSERT_TRUE(ChooseMenuItem(*box.About1));
  EXPECT_EQ(about_name, kAboutBoxName);
  EXPECT_TRUE(about_on_top);

  ASSERT_TRUE(ChooseMenuItem(*box.StayOnTopItem));
  EXPECT_FALSE(box.Form().StayOnTop());
  EXPECT_FALSE(box.StayOnTopItem->Checked());
  EXPECT_EQ(Setting("On Top"), "0");
  ASSERT_TRUE(ChooseMenuItem(*box.About1));
  // The variable was still true from the first box, so it can be false only if the driver ran
  // again and saw the new state.
  EXPECT_FALSE(about_on_top);
  // The About box is gone again.
  EXPECT_EQ(platform_->Forms().size(), 1u);
}

TEST_F(WindowTest, HintsAreToggledAndStored) {
  TDictBox& box = NewWindow();
  ASSERT_TRUE(ChooseMenuItem(*box.ShowHintsMenu));
  EXPECT_TRUE(box.Form().ShowHints());
  EXPECT_TRUE(box.ShowHintsMenu->Checked());
  EXPECT_EQ(Setting("Show Hints"), "1");
  ASSERT_TRUE(ChooseMenuItem(*box.ShowHintsMenu));
  EXPECT_FALSE(box.Form().ShowHints());
  EXPECT_FALSE(box.ShowHintsMenu->Checked());
  EXPECT_EQ(Setting("Show Hints"), "0");
}

TEST_F(WindowTest, PositionIsStoredWhenTheWindowGoesAndTheNextWindowStartsThere) {
  struct Case {
    int left, top;
  };
  // The second case shows that a position left of the screen is stored and used as it is.
  for (const Case& c : {Case{130, 75}, Case{-40, 12}}) {
    SCOPED_TRACE(testing::Message() << c.left << "," << c.top);
    {
      // The inner scope ends this window before the checks, because the position is stored when
      // the window goes.
      TDictBox box;
      box.Form().SetPosition(c.left, c.top);
    }
    EXPECT_EQ(Library().StartPosX, c.left);
    EXPECT_EQ(Library().StartPosY, c.top);
    EXPECT_EQ(Setting("Start Pos X"), std::to_string(c.left));
    EXPECT_EQ(Setting("Start Pos Y"), std::to_string(c.top));
    // Created while Library() still holds the stored position, which is where it takes its own
    // from.
    TDictBox next;
    EXPECT_EQ(next.Form().Left(), c.left);
    EXPECT_EQ(next.Form().Top(), c.top);
  }
}

TEST_F(WindowTest, DestroyRunsOnceHoweverTheWindowEnds) {
  // Held by pointer so that the test can choose when the destructor runs.
  auto box = std::make_unique<TDictBox>();
  ASSERT_TRUE(Search(*box, "cat"));
  box->Form().SetPosition(50, 60);
  box->DoDestroy();  // as the form's destroy event runs it
  EXPECT_TRUE(box->Senses.empty());
  EXPECT_EQ(box->AllSynonyms.Count(), 0);
  EXPECT_EQ(Library().StartPosX, 50);
  // Moved after the first destroy so that a second one would show: it would store 70 in place of
  // 50.
  box->Form().SetPosition(70, 80);
  box.reset();
  EXPECT_EQ(Library().StartPosX, 50);
  EXPECT_EQ(Setting("Start Pos X"), "50");
}

TEST_F(WindowTest, HelpOpensTheHelpFileAtContextEleven) {
  TDictBox& box = NewWindow();
  box.Form().Show();
  ASSERT_TRUE(PressKey(box.Form(), ui::keys::F1));
  ASSERT_EQ(platform_->HelpCalls().size(), 1u);
  EXPECT_EQ(platform_->HelpCalls()[0].HelpFile, Library().HelpFilePath);
  EXPECT_EQ(platform_->HelpCalls()[0].Command, ui::kHelpContext);
  EXPECT_EQ(platform_->HelpCalls()[0].Context, 11u);
}

TEST_F(WindowTest, ShowFocusesTheListWhenItHasEntries) {
  TDictBox& box = NewWindow();
  // In a modeless window the Close button hides the form, so it can be shown again below.
  box.ModalMode = false;
  box.Form().Show();
  EXPECT_TRUE(box.KeyWord->Focused());
  ASSERT_TRUE(Search(box, "cat"));
  ASSERT_TRUE(ClickButton(*box.CloseButton));
  EXPECT_FALSE(box.Form().Visible());
  box.Form().Show();
  EXPECT_TRUE(box.Synonyms->Focused());
  // This search leaves the list without entries, so the next Show gives the focus to the field.
  ASSERT_TRUE(Search(box, "dog"));
  box.Form().Hide();
  box.Form().Show();
  EXPECT_TRUE(box.KeyWord->Focused());
}

TEST_F(WindowTest, EnterSearchesWhenSearchIsEnabled) {
  TDictBox& box = NewWindow();
  box.Form().Show();
  // SearchButton is disabled in a new window. Typing enables it, which lets Enter search, and the
  // search disables it again.
  ui::headless::TypeText(*box.KeyWord, "cat");
  ASSERT_TRUE(PressKey(box.Form(), ui::keys::Enter));
  EXPECT_EQ(box.DefBox->Text(), CatText());
  EXPECT_FALSE(box.SearchButton->Enabled());
}

TEST_F(WindowTest, StartMinimisedOnFirstActivationOnly) {
  TDictBox& box = NewWindow();
  box.StartMinimised = 1;
  box.Form().Show();
  EXPECT_TRUE(box.Form().Minimised());
  // The first activation uses up the request, so the second Show finds 0 and leaves the window as
  // it is.
  EXPECT_EQ(box.StartMinimised, 0);
  // Restored by hand, or the last check would still see the first minimising.
  box.Form().SetMinimised(false);
  box.Form().Hide();
  box.Form().Show();
  EXPECT_FALSE(box.Form().Minimised());
}

// The two rows stand on either side of the limit: hiding keeps a list of 500 entries and empties
// the window at 501.
struct HideCase {
  const char* word;
  int entries;
  bool emptied;
};

class HideTest : public WindowTest, public ::testing::WithParamInterface<HideCase> {};

TEST_P(HideTest, CloseButtonOfAModelessWindowHidesItAndEmptiesAVeryLongList) {
  const HideCase& c = GetParam();
  auto* box = new TDictBox();  // a modeless window frees itself
  box->ModalMode = false;
  box->Form().Show();
  ASSERT_TRUE(Search(*box, c.word));
  ASSERT_EQ(box->Synonyms->Count(), c.entries);
  ASSERT_TRUE(ClickButton(*box->CloseButton));
  // Lets a delayed release happen, if there were one, so that the next check proves the window was
  // only hidden.
  platform_->ProcessMessages();
  ASSERT_TRUE(IsOpenForm(*platform_, box->Form()));  // hidden, not freed
  EXPECT_FALSE(box->Form().Visible());
  if (c.emptied) {
    EXPECT_EQ(box->KeyWord->Text(), "");
    EXPECT_EQ(box->Synonyms->Count(), 0);
    EXPECT_EQ(box->DefBox->Text(), "");
    EXPECT_THAT(Tabs(*box->ViewTabs), IsEmpty());
  } else {
    EXPECT_EQ(box->KeyWord->Text(), c.word);
    EXPECT_EQ(box->Synonyms->Count(), c.entries);
    EXPECT_NE(box->DefBox->Text(), "");
  }
  // Closed through the window system it frees itself, and stores its position.
  box->Form().Show();
  box->Form().SetPosition(33, 44);
  // Unlike the Close button this ends the modeless window, so box must not be used after the
  // messages are processed.
  ASSERT_TRUE(ui::headless::CloseByUser(box->Form()));
  platform_->ProcessMessages();
  EXPECT_TRUE(platform_->Forms().empty());
  EXPECT_EQ(Setting("Start Pos X"), "33");
  EXPECT_EQ(Setting("Start Pos Y"), "44");
}

INSTANTIATE_TEST_SUITE_P(Lists, HideTest,
                         ::testing::Values(HideCase{"fivehundred", 500, false},
                                           HideCase{"fivehundredone", 501, true}),
                         [](const ::testing::TestParamInfo<HideCase>& info) {
                           return std::to_string(info.param.entries);
                         });

TEST_F(WindowTest, CloseDetachesTheHideHandler) {
  TDictBox& box = NewWindow();
  box.ModalMode = false;
  box.Form().Show();
  ASSERT_TRUE(Search(box, "fivehundredone"));
  // Starts as Hide, so the Free found below must have been set by DoCLose.
  ui::CloseAction action = ui::CloseAction::Hide;
  // Called directly, so that the window is still there for its list to be counted after Hide.
  box.DoCLose(action);
  EXPECT_EQ(action, ui::CloseAction::Free);
  box.Form().Hide();
  // The list is one entry over the limit, so a handler still attached would have emptied it.
  EXPECT_EQ(box.Synonyms->Count(), 501);  // hiding during a close keeps the list
}

TEST_F(WindowTest, ModalDialogueEndsWithCancelByCloseButtonOrSystemMenu) {
  for (bool by_button : {true, false}) {
    SCOPED_TRACE(by_button ? "Close button" : "system menu");
    TDictBox& box = NewWindow();
    ASSERT_TRUE(Search(box, "fivehundredone"));
    // Set before ShowModal, which returns only once the dialogue has ended; the driver closes it
    // from inside.
    platform_->SetModalDriver([&](ui::Form& form) {
      if (by_button) {
        ClickButton(*box.CloseButton);
      } else {
        ui::headless::CloseByUser(form);
      }
    });
    EXPECT_EQ(box.Form().ShowModal(), ui::mrCancel);
    platform_->ProcessMessages();
    // The modal window is not freed by its close: whoever showed it frees it.
    EXPECT_TRUE(IsOpenForm(*platform_, box.Form()));
    // A new window is modal by default, and there even a list over the limit outlives the close,
    // so the caller can still read it.
    EXPECT_EQ(box.Synonyms->Count(), 501);
  }
}

}  // namespace
}  // namespace tavimor::window_test
