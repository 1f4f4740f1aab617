// The exported calls with what a host may hand them: no word, an empty one, the value 1 (which
// only the modal call gives a meaning), very long words, and a result buffer of exactly 256
// bytes. The exports are platform-neutral; here they run on the headless platform.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dll/exports.h"
#include "library/startup.h"
#include "library/state.h"
#include "tests/library/library_env.h"
#include "ui/headless/headless_form.h"
#include "ui/headless/user_actions.h"
#include "window/dict_box.h"

namespace tavimor::testing {
namespace {

namespace hl = ui::headless;

const char* const kValueOne = reinterpret_cast<const char*>(1);

class ExportsHostileTest : public LibraryTest {
 protected:
  // A database of one word whose definition is far longer than a result buffer.
  void SetUp() override {
    std::filesystem::create_directories(HostDirectory());
    fixture::FixtureDb db;
    std::string gloss;
    while (gloss.size() < 600) gloss += "a long definition of a cat; ";
    db.AddEntry("CAT", fixture::Senses('n', {db.AddRecord(0, {{"cat"}, {}, gloss})}));
    db.WriteTo(HostDirectory());
    Startup();
  }
  hl::HeadlessForm* FormWithHandle(std::uintptr_t handle) {
    for (hl::HeadlessForm* form : platform_.Forms())
      if (form->Handle() == handle) return form;
    return nullptr;
  }
  // The look-up field and the definition text of a window, as the user sees them.
  static std::string Field(hl::HeadlessForm& form) {
    return hl::Find<ui::ComboBox>(form, "KeyWord").Text();
  }
  static std::string Text(hl::HeadlessForm& form) {
    return hl::Find<ui::Memo>(form, "DefBox").Text();
  }
};

// The modeless call: the value 1 has no meaning there and is no text to read; like no word, it
// opens the window without a search. Long words give an empty, plainly captioned window.
TEST_F(ExportsHostileTest, ShowTavimorTakesAnyWordAHostPasses) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {nullptr, ""}, {"", ""}, {kValueOne, ""}, {"cat", "cat"}};
  for (const auto& [word, field] : cases) {
    const std::uintptr_t handle = ShowTavimor(word, 0);
    ASSERT_NE(handle, 0u);
    hl::HeadlessForm* form = FormWithHandle(handle);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->Visible());
    EXPECT_EQ(Field(*form), field);
    EXPECT_EQ(Text(*form).empty(), field.empty());
    ASSERT_TRUE(hl::CloseByUser(*form));
    platform_.ProcessMessages();
  }
  for (const std::string& word : {std::string(255, 'a'), std::string(256, 'b'),
                                  std::string(100000, 'c'), std::string("\xE9\x01\t -")}) {
    const std::uintptr_t handle = ShowTavimor(word.c_str(), 0);
    hl::HeadlessForm* form = FormWithHandle(handle);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Text(*form), "");
    EXPECT_EQ(form->Caption(), "Tavimor - '" + word.substr(0, 255) + "'");
    ASSERT_TRUE(hl::CloseByUser(*form));
    platform_.ProcessMessages();
  }
  EXPECT_TRUE(platform_.MessageBoxes().empty());
}

// The modal call in return mode hands back at most 255 characters and a NUL: a buffer of
// exactly 256 bytes is never written past, however long the selected text is.
TEST_F(ExportsHostileTest, ShowModalTavimorWritesAtMost256Bytes) {
  const std::string word(100000, 'x');
  platform_.SetModalDriver([&](ui::Form& form) {
    auto& text = hl::Find<ui::Memo>(form, "DefBox");
    ASSERT_EQ(text.Text(), "");  // the long word found nothing
    // Search cat and copy its whole definition text, more than 600 characters.
    hl::ReplaceText(hl::Find<ui::ComboBox>(form, "KeyWord"), "cat");
    ASSERT_TRUE(hl::ClickButton(hl::Find<ui::Button>(form, "SearchButton")));
    ASSERT_TRUE(hl::DragSelectMemo(text, 0, static_cast<int>(text.Text().size())));
    ASSERT_TRUE(hl::ClickButton(hl::Find<ui::Button>(form, "CopyButton")));
  });
  std::vector<char> memory(256 + 64, '#');
  char* buffer = memory.data() + 32;
  EXPECT_EQ(ShowModalTavimor(word.c_str(), buffer, 1, 0), 1);
  const std::size_t length = std::strlen(buffer);
  EXPECT_EQ(length, 255u);  // cut to what the buffer takes
  for (int i = 0; i < 32; ++i) EXPECT_EQ(memory[static_cast<std::size_t>(i)], '#');
  for (std::size_t i = 32 + length + 1; i < memory.size(); ++i) EXPECT_EQ(memory[i], '#') << i;

  // The value 1 opens the window minimised without a search; closing it returns 0.
  platform_.SetModalDriver([](ui::Form& form) {
    EXPECT_EQ(hl::Find<ui::ComboBox>(form, "KeyWord").Text(), "");
    form.SetModalResult(ui::mrCancel);
  });
  EXPECT_EQ(ShowModalTavimor(kValueOne, buffer, 1, 0), 0);
  EXPECT_TRUE(platform_.MessageBoxes().empty());
}

}  // namespace
}  // namespace tavimor::testing
