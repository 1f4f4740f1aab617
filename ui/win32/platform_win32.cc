// The platform services of Windows, each on the system call of its kind.
#include <cstring>
#include <stdexcept>
#include <vector>

#include "ui/win32/backend.h"
#include "ui/win32/native.h"

namespace ui::win32 {
namespace {

class Win32Platform : public Platform {
 public:
  std::unique_ptr<Form> CreateForm(const FormSpec& spec) override {
    return std::make_unique<Win32Form>(spec);
  }

  int MessageBox(const std::string& text, const std::string& title, unsigned style) override {
    return MessageBoxA(nullptr, text.c_str(), title.c_str(), style);
  }

  void SetClipboardText(const std::string& text) override {
    OpenOrFail();
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, text.size() + 1);
    if (memory) {
      if (void* target = GlobalLock(memory)) {
        std::memcpy(target, text.c_str(), text.size() + 1);
        GlobalUnlock(memory);
        if (!SetClipboardData(CF_TEXT, memory)) GlobalFree(memory);
      } else {
        GlobalFree(memory);
      }
    }
    CloseClipboard();
    if (!memory) throw std::runtime_error("Out of memory for the clipboard");
  }

  std::string ClipboardText() override {
    OpenOrFail();
    std::string text;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
      if (const char* chars = static_cast<const char*>(GlobalLock(data))) {
        text.assign(chars, strnlen(chars, GlobalSize(data)));
        GlobalUnlock(data);
      }
    }
    CloseClipboard();
    return text;
  }

  void Help(const std::string& help_file, unsigned command, unsigned context) override {
    // The help viewer complains in a window of its own about a missing file; without the
    // file there is nothing to show.
    if (command != HELP_QUIT && !FileExists(help_file)) return;
    WinHelpA(nullptr, help_file.c_str(), command, context);
  }

  int GetProfileInt(const std::string& section, const std::string& key, int default_value,
                    const std::string& file) override {
    return static_cast<int>(
        GetPrivateProfileIntA(section.c_str(), key.c_str(), default_value, file.c_str()));
  }

  std::string GetProfileString(const std::string& section, const std::string& key,
                               const std::string& default_value, std::size_t buffer_size,
                               const std::string& file) override {
    if (buffer_size == 0) return {};
    std::vector<char> buffer(buffer_size, '\0');
    DWORD n = GetPrivateProfileStringA(section.c_str(), key.c_str(), default_value.c_str(),
                                       buffer.data(), static_cast<DWORD>(buffer_size),
                                       file.c_str());
    return std::string(buffer.data(), std::min<std::size_t>(n, buffer_size - 1));
  }

  bool WriteProfileString(const std::string& section, const std::string& key,
                          const std::string& value, const std::string& file) override {
    return WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(),
                                      file.c_str()) != FALSE;
  }

  std::optional<std::string> HostExecutablePath(std::size_t limit) override {
    if (limit == 0) return std::nullopt;
    std::vector<char> buffer(limit + 1, '\0');
    DWORD n = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(limit));
    // A name that filled the buffer was cut: it would name another file, so it counts as a
    // failure, as it does when the call fails.
    if (n == 0 || n >= limit) return std::nullopt;
    return std::string(buffer.data(), n);
  }

  bool FileExists(const std::string& path) override {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
  }

  void PostQuitMessage(int exit_code) override { ::PostQuitMessage(exit_code); }

  std::string DirectorySeparators() const override { return "\\:"; }
  char PathSeparator() const override { return '\\'; }

 private:
  // The clipboard belongs to the window that opens it; a hidden window of the backend's does,
  // so that the text stays when a form goes away. Another program may hold the clipboard for
  // a moment: a few tries pass that.
  void OpenOrFail() {
    if (!clipboard_window_ || !IsWindow(clipboard_window_))
      clipboard_window_ = CreateWindowExA(0, "STATIC", "Tavimor clipboard", WS_POPUP, 0, 0, 0, 0,
                                          nullptr, nullptr, ModuleInstance(), nullptr);
    for (int attempt = 0; attempt < 10; ++attempt) {
      if (OpenClipboard(clipboard_window_)) return;
      Sleep(20);
    }
    throw std::runtime_error("Cannot open clipboard");
  }

  HWND clipboard_window_ = nullptr;
};

}  // namespace

Platform& Services() {
  static Win32Platform platform;
  return platform;
}

}  // namespace ui::win32
