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

// A platform plugin that is not there is said in the framework's own words,
// with the plugins it has, whatever display is set; every other failure to
// start is the display's.
TEST(WindowSystem, StartFailureTellsAMissingPluginFromAMissingDisplay) {
  const QString notFound = QStringLiteral("Could not find the Qt platform plugin \"nosuchplugin\" in \"\"");
  const QString noPluginFatal = QStringLiteral(
      "This application failed to start because no Qt platform plugin could be initialized. Reinstalling the "
      "application may fix this problem.\n\nAvailable platform plugins are: offscreen, xcb.\n");
  const QString xcbFatal = QStringLiteral(
      "This application failed to start because it could not load the Qt platform plugin \"xcb\"\nin \"\", even "
      "though it was found. Reinstalling the application may fix this problem.\n\nAvailable platform plugins are: "
      "offscreen, xcb.\n");
  const struct {
    const char* name;
    QStringList said;
    QString fatal;
    const char* display;
    std::string out;
  } cases[] = {
      {"a plugin not found, with a display", {notFound}, noPluginFatal, ":0",
       "quorvel: Could not find the Qt platform plugin \"nosuchplugin\" in \"\"\n"
       "Available platform plugins are: offscreen, xcb.\n"},
      {"a plugin not found, without a display", {QStringLiteral("something else"), notFound}, noPluginFatal, "",
       "quorvel: Could not find the Qt platform plugin \"nosuchplugin\" in \"\"\n"
       "Available platform plugins are: offscreen, xcb.\n"},
      {"the display cannot be opened",
       {QStringLiteral("could not connect to display :5"),
        QStringLiteral("Could not load the Qt platform plugin \"xcb\" in \"\" even though it was found.")},
       xcbFatal, ":5", "quorvel: the display could not be opened to show the windows on (DISPLAY=:5).\n"},
      {"no display at all", {}, xcbFatal, "",
       "quorvel: there is no display to show the windows on (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Platform::StartFailureText(QStringLiteral("quorvel"), c.said, c.fatal, c.display, "").toStdString(),
              c.out)
        << c.name;
}
