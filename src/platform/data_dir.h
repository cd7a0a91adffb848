#pragma once

#include <string>

namespace nw::platform {

// Names the application to the platform (organisation and application name),
// so every per-user path below is the same for the game and the runner.
void name_application();

// "save.json" in the per-user data directory, which is created when missing.
std::string default_save_path();

}  // namespace nw::platform
