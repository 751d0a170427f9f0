// SPDX-License-Identifier: MIT
// The one line the program writes when it finds no display, from the
// variables the framework looks for one in.
#include <gtest/gtest.h>

#include "platform/window_system.h"

TEST(WindowSystem, NoDisplayLineNamesWhatWasLookedFor) {
  struct {
    const char* display;
    const char* wayland;
    const char* line;
  } cases[] = {
      {"", "", "quorvel: there is no display to show the windows on (neither DISPLAY nor WAYLAND_DISPLAY is set)."},
      {":7", "", "quorvel: the display could not be opened to show the windows on (DISPLAY=:7)."},
      {"", "wayland-1", "quorvel: the display could not be opened to show the windows on (WAYLAND_DISPLAY=wayland-1)."},
      {"host:0.0", "wayland-0",
       "quorvel: the display could not be opened to show the windows on (DISPLAY=host:0.0, WAYLAND_DISPLAY=wayland-0)."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Platform::NoDisplayLine(QStringLiteral("quorvel"), c.display, c.wayland).toStdString(), c.line)
        << c.display << " " << c.wayland;
}
