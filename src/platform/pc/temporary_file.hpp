#pragma once
// Files written whole or not at all: a hidden temporary beside the target takes
// the target's place by rename once it is complete.
#include <string>

namespace morv::platform {

std::string directoryOf(const std::string& path);
std::string baseNameOf(const std::string& path);

// Creates a new hidden file beside the target (so that the rename stays on one
// file system), mode 0600 until the caller sets another. Returns its
// descriptor and fills temporaryName, or returns -1 with errno set.
int createTemporaryBeside(const std::string& target, std::string& temporaryName);

// The permissions a newly created file gets: 0666 less the umask.
void giveNewFilePermissions(int descriptor);

}  // namespace morv::platform
