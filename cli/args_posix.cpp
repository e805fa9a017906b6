/*
 * Off Windows, argv already serves as UTF-8 and comes back unchanged.
 */
#include "args.h"

namespace zantrixcli {

char** utf8_arguments(int&, char** argv) {
    return argv;
}

} // namespace zantrixcli
