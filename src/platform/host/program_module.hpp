#pragma once
// The program's own modules: the parts of it that need large libraries (SDL for the window;
// giflib, libwebp and cairo for the recordings and plots) are shared objects of their own,
// opened with dlopen only on the paths that use them, so that every other start of the
// program spends no time loading those libraries.
#include <string>
#include <string_view>

namespace morv::platform {

// Opens the module file (morv-window.so, say), found beside the program (a build folder)
// or in the program's module folder under the install prefix, found from the program's own
// folder so that any prefix and the package work alike. The module stays loaded for the
// rest of the run, as its code may be in use until the end. Null, with whyNot saying why in
// words that name the module (what: "window" for "the window module"), when it cannot be
// found or loaded.
void* openProgramModule(std::string_view file, std::string_view what, std::string& whyNot);

// The entry of an open module: its function named entry, as type Entry. Null, with whyNot
// filled, when the module has none.
void* programModuleEntry(void* module, const char* entry, std::string_view what,
                         std::string& whyNot);

template <typename Entry>
Entry programModuleEntryAs(void* module, const char* entry, std::string_view what,
                           std::string& whyNot) {
    return reinterpret_cast<Entry>(programModuleEntry(module, entry, what, whyNot));
}

}  // namespace morv::platform
