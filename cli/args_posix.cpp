#include "args.h"

namespace zantrixhost {

char** utf8_arguments(int&, char** argv) {
    return argv;
}

} // namespace zantrixhost
