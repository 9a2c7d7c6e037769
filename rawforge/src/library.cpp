/*
 * Both exported entry points do no work and always return 0.
 */
#include "rawforge.h"

extern "C" {

int32_t RawforgeInit(void)
{
    return 0;
}

int32_t RawforgeEnd(void)
{
    return 0;
}

} // extern "C"
