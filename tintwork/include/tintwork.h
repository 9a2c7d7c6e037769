/* Colour-management library: the exported interface. */
#ifndef TINTWORK_H
#define TINTWORK_H

#include <stdint.h>

#if defined(__GNUC__)
#define TINTWORK_API __attribute__((visibility("default")))
#else
#define TINTWORK_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Version of the transform engine. */
TINTWORK_API uint32_t VCMVersion(void);

#ifdef __cplusplus
}
#endif

#endif
