// ScopeExit: runs a function when the scope that holds it ends, however it ends (a return, a
// failure). The window layer's stand-in for the try/finally blocks of the window library: files
// closed after a search, deferred redrawing resumed, a flag put back.
//
//   ViewTabs->BeginUpdate();
//   const ui::ScopeExit resume([&] { ViewTabs->EndUpdate(); });
#pragma once

#include <utility>

namespace ui {

template <class F>
class [[nodiscard]] ScopeExit {
 public:
  explicit ScopeExit(F on_exit) : on_exit_(std::move(on_exit)) {}
  ~ScopeExit() { on_exit_(); }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

 private:
  F on_exit_;
};

}  // namespace ui
