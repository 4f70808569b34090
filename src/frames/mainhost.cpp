/*
 * Holds the one registered MainHost in a file-level pointer, which is null until set.
 */
#include "frames/mainhost.h"

namespace
{
MainHost *current = nullptr;
}

MainHost *mainHost()
{
    return current;
}

void setMainHost(MainHost *host)
{
    current = host;
}
