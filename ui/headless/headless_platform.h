// The headless platform: the window layer held entirely in memory, for the unit tests and the
// Linux command-line host. Install it with ui::SetPlatform(&platform).
//
// Where a real platform shows something to the user or asks the user, the headless one records
// it and calls a hook: message boxes (MessageBoxes(), SetMessageBoxHook), the help viewer
// (HelpCalls()), modal shows (SetModalDriver), the quit message (QuitPosted()). Settings live in
// real INI files (ui/headless/profile.h) in the settings directory:
//   $TAVIMOR_WINDIR when it is set and not empty, otherwise
//   tavimor/ under $XDG_CONFIG_HOME when that is an absolute path, otherwise ~/.config/tavimor.
// The directory is created when a setting is written.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/platform.h"

namespace ui::headless {

class HeadlessForm;

struct MessageBoxRecord {
  std::string Text;
  std::string Title;
  unsigned Style = 0;
};

struct HelpRecord {
  std::string HelpFile;
  unsigned Command = 0;
  unsigned Context = 0;
};

// The button a message box answers with when its hook gives none.
inline constexpr int kIdOk = 1;

class HeadlessPlatform : public Platform {
 public:
  HeadlessPlatform();
  ~HeadlessPlatform() override;
  HeadlessPlatform(const HeadlessPlatform&) = delete;
  HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

  // ---- ui::Platform ----
  std::unique_ptr<Form> CreateForm(const FormSpec& spec) override;
  int MessageBox(const std::string& text, const std::string& title, unsigned style) override;
  void SetClipboardText(const std::string& text) override;
  std::string ClipboardText() override;
  void Help(const std::string& help_file, unsigned command, unsigned context) override;
  int GetProfileInt(const std::string& section, const std::string& key, int default_value,
                    const std::string& file) override;
  std::string GetProfileString(const std::string& section, const std::string& key,
                               const std::string& default_value, std::size_t buffer_size,
                               const std::string& file) override;
  void HoldSettings(const std::string& file) override;
  void ReleaseSettings() override;
  bool WriteProfileString(const std::string& section, const std::string& key,
                          const std::string& value, const std::string& file) override;
  // The running program (/proc/self/exe) unless SetHostExecutablePath overrides it. A name that
  // does not fit in limit - 1 characters counts as a failure: cut, it would name another file.
  std::optional<std::string> HostExecutablePath(std::size_t limit) override;
  bool FileExists(const std::string& path) override;  // a regular file (not a directory)
  void PostQuitMessage(int exit_code) override;
  std::string DirectorySeparators() const override { return "/"; }
  char PathSeparator() const override { return '/'; }
  // PREFIX/share/tavimor for a program in PREFIX/bin/ (any directory name): the place that
  // "cmake --install" gives the database.
  std::optional<std::string> InstalledDatabaseDirectory(
      const std::string& program_directory) const override;

  // ---- Hooks ----
  // Plays the user's part while form is shown modally (see HeadlessForm::ShowModal). It may
  // use the user actions of ui/headless/user_actions.h and set a modal result.
  using ModalDriver = std::function<void(Form& form)>;
  void SetModalDriver(ModalDriver driver) { modal_driver_ = std::move(driver); }
  const ModalDriver& GetModalDriver() const { return modal_driver_; }
  // Sees every message box after it has been recorded; its result is the button pressed.
  using MessageBoxHook =
      std::function<int(const std::string& text, const std::string& title, unsigned style)>;
  void SetMessageBoxHook(MessageBoxHook hook) { message_box_hook_ = std::move(hook); }
  // Stands in for the running program's file name; nullopt there makes the call fail.
  void SetHostExecutablePath(std::optional<std::string> path);
  void ResetHostExecutablePath();
  // Makes the clipboard fail to open, as when another program holds it.
  void SetClipboardFails(bool fails) { clipboard_fails_ = fails; }
  // Off: settings writes are dropped and report failure (the files stay as they are).
  void SetProfileWritesEnabled(bool enabled) { profile_writes_enabled_ = enabled; }

  // ---- Records ----
  const std::vector<MessageBoxRecord>& MessageBoxes() const { return message_boxes_; }
  const std::vector<HelpRecord>& HelpCalls() const { return help_calls_; }
  bool QuitPosted() const { return quit_posted_; }
  int QuitExitCode() const { return quit_exit_code_; }
  // Why the last settings write that failed on the file was not made (it names the file), ""
  // when none failed so far; the option it stored still holds while the program runs.
  const std::string& ProfileWriteFailure() const { return profile_write_failure_; }

  // ---- Settings files ----
  std::string SettingsDirectory() const;
  std::string SettingsFilePath(const std::string& file) const;

  // ---- Windows ----
  std::vector<HeadlessForm*> Forms() const { return forms_; }
  HeadlessForm* ActiveForm() const { return active_form_; }
  // Forms in a modal show, innermost last.
  const std::vector<HeadlessForm*>& ModalForms() const { return modal_stack_; }
  // What the message loop would do now: frees the forms whose close asked for it.
  void ProcessMessages();

  // ---- Used by the headless forms and the user actions ----
  void RegisterForm(HeadlessForm* form);
  void UnregisterForm(HeadlessForm* form);
  void Activate(HeadlessForm* form);
  void Deactivate(HeadlessForm* form);
  void PushModal(HeadlessForm* form);
  void PopModal(HeadlessForm* form);
  std::uintptr_t NewHandle() { return next_handle_ += 4; }
  // User actions nest (a click inside a modal driver inside a click); a form freed by a close
  // during one is freed when the outermost returns.
  void BeginUserAction() { ++action_depth_; }
  void EndUserAction();
  bool InUserAction() const { return action_depth_ > 0; }
  void QueueFree(HeadlessForm* form);

 private:
  std::vector<HeadlessForm*> forms_;
  HeadlessForm* active_form_ = nullptr;
  std::vector<HeadlessForm*> modal_stack_;
  std::vector<HeadlessForm*> modal_return_;  // the form active before each modal show
  std::vector<HeadlessForm*> pending_free_;
  int action_depth_ = 0;
  std::uintptr_t next_handle_ = 0x10000;

  ModalDriver modal_driver_;
  MessageBoxHook message_box_hook_;
  bool host_path_overridden_ = false;
  std::optional<std::string> host_path_;
  bool clipboard_fails_ = false;
  bool profile_writes_enabled_ = true;
  std::string profile_write_failure_;
  // The settings file held by HoldSettings, and its text as read then (none: no such file).
  // HoldSettings: the name it was given (reads of that name need not look up the settings
  // directory again), the file's path and its text.
  std::string held_settings_file_;
  std::optional<std::string> held_settings_path_;
  std::optional<std::string> held_settings_text_;
  std::string clipboard_;

  std::vector<MessageBoxRecord> message_boxes_;
  std::vector<HelpRecord> help_calls_;
  bool quit_posted_ = false;
  int quit_exit_code_ = 0;
};

// The headless platform that is installed, or nullptr when another (or none) is.
HeadlessPlatform* CurrentHeadlessPlatform();

}  // namespace ui::headless
