#include <iostream>
#include <string>
#include <vector>

#include "Commands.h"
#include "common/Platform.h"
#include "common/Text.h"

#ifdef _WIN32
// Windows hands a narrow main its arguments in the ANSI code page, where
// "车站.lcp" on an English system arrives as "??.lcp": the wide ones are
// taken instead and spoken as UTF-8, as everywhere else in the program.
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::wstring_view arg(argv[i]);
        args.push_back(velkor::ToUtf8(
            std::u16string_view(reinterpret_cast<const char16_t*>(arg.data()), arg.size())));
    }
#else
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
#endif
    velkor::PrepareStandardStreams();
    return velkor::cli::RunCli(args, std::cout, std::cerr);
}
