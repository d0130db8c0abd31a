// Writes what the option tables make for the build: the manual page with its synopsis and
// option lists filled in, and the bash completion.
//   option_documents manual PAGE.scd.in PAGE.scd
//   option_documents completion COMPLETION
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

#include "options/documents.hpp"

namespace {

bool writeFile(const char* path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    if (!out) {
        std::cerr << "option_documents: cannot write " << path << "\n";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view what = argc > 1 ? argv[1] : "";
    if (what == "manual" && argc == 4) {
        std::ifstream in(argv[2], std::ios::binary);
        const std::string page{std::istreambuf_iterator<char>(in), {}};
        if (!in && !in.eof()) {
            std::cerr << "option_documents: cannot read " << argv[2] << "\n";
            return 1;
        }
        std::string problem;
        const std::string filled = morv::options::filledManual(page, problem);
        if (!problem.empty()) {
            std::cerr << "option_documents: " << argv[2] << ": " << problem << "\n";
            return 1;
        }
        return writeFile(argv[3], filled) ? 0 : 1;
    }
    if (what == "completion" && argc == 3) {
        return writeFile(argv[2], morv::options::bashCompletion()) ? 0 : 1;
    }
    std::cerr << "usage: option_documents manual PAGE.scd.in PAGE.scd\n"
                 "       option_documents completion COMPLETION\n";
    return 64;
}
