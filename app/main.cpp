// quillmere [--help | --version]: the extraction dialog. The two options are answered before Qt
// starts, so they need no display; every other argument is Qt's (-platform, -style, ...).
#include "app/extractor_app.h"
#include "base/build_info.h"

#include <QtGlobal>

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kHelp =
    "Usage: quillmere [OPTION]\n"
    "Opens the dialog that extracts the items, pictures and sounds of a DM cartridge image: pick\n"
    "the image, check the game version, pick the output folder and press Extract.\n"
    "\n"
    "Options:\n"
    "  -h, --help     Print this help and exit\n"
    "  --version      Print the version and what the program was built with, and exit\n"
    "\n"
    "Qt's own options, such as -platform NAME and -style NAME, are passed to the toolkit.\n";

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            const std::string built =
                CompilerDescription() + ", " + LibraryDescription("Qt", qVersion(), QT_VERSION_STR);
            std::printf("quillmere %s\nbuilt with %s\n", QUILLMERE_VERSION, built.c_str());
            return 0;
        }
    }
    CExtractorApp application(argc, argv);
    application.InitInstance();
    return 0;
}
