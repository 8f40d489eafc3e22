#pragma once

namespace app {

// The dump sections of the settings screen ("settings") and of the keyboard focus ("focus").
void RegisterMenuDumpSections();

}  // namespace app
