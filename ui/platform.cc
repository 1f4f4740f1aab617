/*
 * Stores, without owning it, the pointer given to SetPlatform; CurrentPlatform raises
 * std::logic_error while that pointer is null.
 */
#include "ui/platform.h"

#include <stdexcept>

namespace ui {

namespace {
Platform* g_platform = nullptr;
}  // namespace

Platform& CurrentPlatform() {
  if (g_platform == nullptr) {
    throw std::logic_error("No window platform is installed (ui::SetPlatform was not called)");
  }
  return *g_platform;
}

void SetPlatform(Platform* platform) { g_platform = platform; }

}  // namespace ui
