/* Raw development library: the exported interface. */
#ifndef RAWFORGE_H
#define RAWFORGE_H

#include <stdint.h>

#if defined(__GNUC__)
#define RAWFORGE_API __attribute__((visibility("default")))
#else
#define RAWFORGE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Library set-up and tear-down; both return 0. */
RAWFORGE_API int32_t RawforgeInit(void);
RAWFORGE_API int32_t RawforgeEnd(void);

#ifdef __cplusplus
}
#endif

#endif
