#pragma once
// Where a picture in play is kept when the program ends other than normally:
// $XDG_STATE_HOME/morv/ (by default ~/.local/state/morv/), one ordinary
// picture file per stop, named by the local date and time, the newest 20 kept.
// The folder is a private place: made with mode 700, and used only when it is
// the user's and nobody else may write in it or in a folder on the way there
// (each the user's or root's, writable by its owner alone or sticky as /tmp).
// Files in it are made with mode 600 and never through a link.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace morv::platform {

constexpr std::size_t RecoveryFilesKept = 20;

// The folder's path; empty when neither XDG_STATE_HOME nor a home is known.
std::string recoveryFolder();

// Writes bytes as a new file in the folder (made with mode 700 where missing)
// and removes the oldest of the pictures it named beyond the newest 20 (only
// the user's regular files). Returns the file's path, or nothing with whyNot
// in words, and then nothing was written anywhere. Never ends the program.
std::optional<std::string> keepForRecovery(std::string_view bytes, std::string& whyNot);

// The file name for a moment: "YYYY-MM-DD-hhmmss.mor", local time.
std::string recoveryFileName(long long secondsSinceEpoch);

// Whether a name is one that keepForRecovery gives, "YYYY-MM-DD-hhmmss.mor" or
// "YYYY-MM-DD-hhmmss-N.mor" (the others are left alone).
bool isRecoveryFileName(std::string_view name);

}  // namespace morv::platform
