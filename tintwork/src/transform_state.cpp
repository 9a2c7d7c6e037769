// The engine's single transform. Ending it releases everything it holds.
#include "tintwork.h"

extern "C" int VCMEnd(void)
{
    return 0;
}
