#pragma once

namespace app {

// The dump sections of the way into a game: "prefs" (the whole preference store) and
// "colorPicker" (which picker is open, its choice and the rows it refuses); then those of the
// settings screen ("settings") and of the keyboard focus ("focus").
void RegisterMenuDumpSections();

// The section of the connection screens of network play ("netPlay"), after every other section.
void RegisterNetPlayDumpSection();

}  // namespace app
