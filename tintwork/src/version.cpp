/*
 * Reports the library version as one packed 32-bit constant, with nothing computed.
 */
#include "tintwork.h"

extern "C" uint32_t VCMVersion(void)
{
    return 0x01030201u;
}
