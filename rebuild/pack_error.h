// Why a pack stopped: one line for the user, naming the file it is about and the reason. The pack
// writes nothing once one is raised.
#pragma once

#include <stdexcept>
#include <string>

namespace rebuild {

class PackError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace rebuild
