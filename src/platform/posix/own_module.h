#pragma once

namespace quillon::os {

// The name by which the loader knows the file that holds this code. The program itself has an empty one.
const char* OwnLoaderName();

}  // namespace quillon::os
