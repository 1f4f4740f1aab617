/*
 * Answers the program's window-layer calls from memory: message boxes, help calls and the quit
 * request are recorded, while settings go to real INI files. Reads take the text kept by
 * HoldSettings when it covers the file asked for, and otherwise go to the disk. Forms are tracked
 * by plain pointers that this class does not own, so a form has to be unregistered before it goes
 * away. A form queued for freeing waits until ProcessMessages runs, which EndUserAction triggers
 * once the outermost user action ends.
 */
#include "ui/headless/headless_platform.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "ui/headless/headless_form.h"
#include "ui/headless/profile.h"

namespace ui::headless {

HeadlessPlatform::HeadlessPlatform() = default;
HeadlessPlatform::~HeadlessPlatform() = default;

HeadlessPlatform* CurrentHeadlessPlatform() {
  try {
    // The pointer form of dynamic_cast gives nullptr for another kind of platform, where the
    // reference form would throw.
    return dynamic_cast<HeadlessPlatform*>(&CurrentPlatform());
  } catch (const std::logic_error&) {
    return nullptr;
  }
}

std::unique_ptr<Form> HeadlessPlatform::CreateForm(const FormSpec& spec) {
  return std::make_unique<HeadlessForm>(*this, spec);
}

int HeadlessPlatform::MessageBox(const std::string& text, const std::string& title,
                                 unsigned style) {
  message_boxes_.push_back({text, title, style});
  if (message_box_hook_) return message_box_hook_(text, title, style);
  return kIdOk;
}

void HeadlessPlatform::SetClipboardText(const std::string& text) {
  // Throwing before the assignment leaves the earlier text in place, so it can be read again once
  // the failure is switched off.
  if (clipboard_fails_) throw std::runtime_error("Cannot open clipboard");
  clipboard_ = text;
}

std::string HeadlessPlatform::ClipboardText() {
  if (clipboard_fails_) throw std::runtime_error("Cannot open clipboard");
  return clipboard_;
}

void HeadlessPlatform::Help(const std::string& help_file, unsigned command, unsigned context) {
  help_calls_.push_back({help_file, command, context});
}

// ---- Settings ----

std::string HeadlessPlatform::SettingsDirectory() const {
  if (const char* windir = std::getenv("TAVIMOR_WINDIR"); windir != nullptr && *windir != '\0') {
    return windir;
  }
  // The XDG rules: a relative $XDG_CONFIG_HOME is ignored.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
    return std::string(xdg) + "/tavimor";
  }
  std::string home;
  if (const char* h = std::getenv("HOME"); h != nullptr && *h != '\0') {
    // HOME wins over the password database, so a caller can redirect the settings through the
    // environment alone.
    home = h;
  } else if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) {
    home = pw->pw_dir;
  }
  return home + "/.config/tavimor";
}

std::string HeadlessPlatform::SettingsFilePath(const std::string& file) const {
  // A bare name lives in the settings directory; a name with a directory is taken as it is, as
  // the platform's profile functions do.
  if (file.find('/') != std::string::npos) return file;
  return SettingsDirectory() + "/" + file;
}

int HeadlessPlatform::GetProfileInt(const std::string& section, const std::string& key,
                                    int default_value, const std::string& file) {
  // The name is compared first because a match needs no environment look-up and no file access.
  if (held_settings_path_ && file == held_settings_file_)
    return ReadProfileIntIn(held_settings_text_, section, key, default_value);
  const std::string path = SettingsFilePath(file);
  // Catches the held file under another spelling: held as "a.ini", it is also found when asked for
  // by its full path. With nothing held the optional is empty and equals no path.
  if (path == held_settings_path_)
    return ReadProfileIntIn(held_settings_text_, section, key, default_value);
  return ReadProfileInt(path, section, key, default_value);
}

std::string HeadlessPlatform::GetProfileString(const std::string& section, const std::string& key,
                                               const std::string& default_value,
                                               std::size_t buffer_size, const std::string& file) {
  if (held_settings_path_ && file == held_settings_file_)
    return ReadProfileStringIn(held_settings_text_, section, key, default_value, buffer_size);
  // As in GetProfileInt, the resolved path is the second chance to use the held text. Either way
  // the result has at most buffer_size - 1 characters: a size of 5 cuts "english" to "engl".
  const std::string path = SettingsFilePath(file);
  if (path == held_settings_path_)
    return ReadProfileStringIn(held_settings_text_, section, key, default_value, buffer_size);
  return ReadProfileString(path, section, key, default_value, buffer_size);
}

void HeadlessPlatform::HoldSettings(const std::string& file) {
  held_settings_file_ = file;
  held_settings_path_ = SettingsFilePath(file);
  // When the file cannot be read the text stays empty but the path is set, so reads of it give
  // their defaults without trying the disk again.
  held_settings_text_ = ReadProfileText(*held_settings_path_);
}

void HeadlessPlatform::ReleaseSettings() {
  held_settings_file_.clear();
  held_settings_path_.reset();
  held_settings_text_.reset();
}

bool HeadlessPlatform::WriteProfileString(const std::string& section, const std::string& key,
                                          const std::string& value, const std::string& file) {
  if (!profile_writes_enabled_) return false;
  const std::string path = SettingsFilePath(file);
  if (file.find('/') == std::string::npos) {
    std::error_code ec;
    // The error is dropped here because a directory that could not be made shows up as a failed
    // write below, with its reason.
    std::filesystem::create_directories(SettingsDirectory(), ec);
  }
  std::string why_not;
  const bool written = WriteProfileStringToFile(path, section, key, value, &why_not);
  if (!written) profile_write_failure_ = why_not;
  // The held text is read anew, even after a failed write; otherwise later reads would keep
  // returning the value from before the write.
  if (path == held_settings_path_) held_settings_text_ = ReadProfileText(path);
  return written;
}

// ---- Files and the host program ----

void HeadlessPlatform::SetHostExecutablePath(std::optional<std::string> path) {
  // A separate flag is needed because an empty path is itself a valid override, meaning that the
  // look-up fails.
  host_path_overridden_ = true;
  host_path_ = std::move(path);
}

void HeadlessPlatform::ResetHostExecutablePath() {
  host_path_overridden_ = false;
  host_path_.reset();
}

std::optional<std::string> HeadlessPlatform::HostExecutablePath(std::size_t limit) {
  std::optional<std::string> path;
  if (host_path_overridden_) {
    path = host_path_;
  } else {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) path = exe.string();
  }
  // With a limit of 260, a path of 259 characters passes and one of 260 fails. Zero is tested
  // first, since limit - 1 would wrap round to a huge number and let everything through.
  if (!path || limit == 0 || path->size() > limit - 1) return std::nullopt;
  return path;
}

bool HeadlessPlatform::FileExists(const std::string& path) {
  std::error_code ec;
  // The error_code overload reports a missing or unreachable path as false instead of throwing.
  // Symbolic links are followed.
  return std::filesystem::is_regular_file(path, ec);
}

std::optional<std::string> HeadlessPlatform::InstalledDatabaseDirectory(
    const std::string& program_directory) const {
  std::string prefix = program_directory;
  while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
  // For "/usr/bin/" the loop leaves "/usr/bin", the cut falls at index 4, and the result is
  // "/usr/share/tavimor". A bare "bin" has no parent to name and gives nullopt, as does "/", which
  // the loop empties.
  const std::size_t cut = prefix.find_last_of('/');
  if (cut == std::string::npos) return std::nullopt;
  return prefix.substr(0, cut + 1) + "share/tavimor";
}

void HeadlessPlatform::PostQuitMessage(int exit_code) {
  quit_posted_ = true;
  quit_exit_code_ = exit_code;
}

// ---- Windows ----

void HeadlessPlatform::RegisterForm(HeadlessForm* form) { forms_.push_back(form); }

void HeadlessPlatform::UnregisterForm(HeadlessForm* form) {
  std::erase(forms_, form);
  // Drops a pending free too, so that ProcessMessages does not call RunFree on a form that is
  // gone.
  std::erase(pending_free_, form);
  std::erase(modal_stack_, form);
  if (active_form_ == form) active_form_ = nullptr;
}

void HeadlessPlatform::Activate(HeadlessForm* form) {
  if (active_form_ == form) return;
  // Set before the handler runs, so the handler already sees this form as active, and activating
  // it again from there returns at once.
  active_form_ = form;
  if (form->OnActivate) form->OnActivate();
}

void HeadlessPlatform::Deactivate(HeadlessForm* form) {
  if (active_form_ == form) active_form_ = nullptr;
}

void HeadlessPlatform::PushModal(HeadlessForm* form) {
  // Remember which form was active so that it is active again after the modal show.
  modal_stack_.push_back(form);
  // Has to happen before the modal form is activated, or that form would be noted as its own
  // predecessor.
  modal_return_.push_back(active_form_);
}

void HeadlessPlatform::PopModal(HeadlessForm* form) {
  HeadlessForm* previous = nullptr;
  // Searches from the innermost show outwards, so a form that appears twice loses its latest
  // entry.
  for (std::size_t i = modal_stack_.size(); i-- > 0;) {
    if (modal_stack_[i] == form) {
      previous = modal_return_[i];
      modal_stack_.erase(modal_stack_.begin() + static_cast<std::ptrdiff_t>(i));
      modal_return_.erase(modal_return_.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  // The earlier form may have been destroyed during the modal show. Its pointer is therefore only
  // compared with the registered forms, and used only once it is found there.
  if (previous != nullptr && std::find(forms_.begin(), forms_.end(), previous) != forms_.end() &&
      previous->Visible()) {
    Activate(previous);
  }
}

void HeadlessPlatform::EndUserAction() {
  // The depth stops at 0, so a call without a matching BeginUserAction cannot make it negative and
  // hold back later frees.
  if (action_depth_ > 0) --action_depth_;
  if (action_depth_ == 0) ProcessMessages();
}

void HeadlessPlatform::QueueFree(HeadlessForm* form) {
  // A form closed twice before the queue runs is entered once, so it is not freed twice.
  if (std::find(pending_free_.begin(), pending_free_.end(), form) == pending_free_.end()) {
    pending_free_.push_back(form);
  }
}

void HeadlessPlatform::ProcessMessages() {
  while (!pending_free_.empty()) {
    HeadlessForm* form = pending_free_.front();
    // Taken off the queue before RunFree, which may destroy the form or change the queue. The loop
    // looks at the front afresh each round, so forms queued meanwhile are handled in the same
    // call.
    pending_free_.erase(pending_free_.begin());
    form->RunFree();
  }
}

}  // namespace ui::headless
