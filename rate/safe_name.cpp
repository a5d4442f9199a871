// rate/safe_name.cpp
#include "rate/safe_name.h"

namespace tinta::rate {

std::string luvFileName(std::string_view lightName) {
    std::string fileName;
    fileName.reserve(lightName.size() + 8);
    for (const char c : lightName) {
        const auto byte = static_cast<unsigned char>(c);
        const bool unsafe =
            byte < 0x20 || byte == 0x7f || c == '/' || c == '\\' || c == '*' || c == '?';
        fileName += unsafe ? '_' : c;
    }
    // The suffix keeps a name of dots, or an empty one, from naming the
    // folder itself or its parent.
    fileName += "_Luv.txt";
    return fileName;
}

}  // namespace tinta::rate
