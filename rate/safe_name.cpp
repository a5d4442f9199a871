// rate/safe_name.cpp
#include "rate/safe_name.h"

#include "files/spd_file.h"

namespace tinta::rate {

std::string luvFileName(std::string_view lightName) {
    // The suffix keeps an empty name from naming the folder itself.
    return files::safeFileStem(lightName) + "_Luv.txt";
}

}  // namespace tinta::rate
