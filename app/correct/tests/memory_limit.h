#pragma once
// Runs a check in a child process whose address space is capped a little above what it
// already uses, so that work on images larger than the cap proves it never holds them.
#include <cstddef>
#include <functional>

#if defined(__SANITIZE_ADDRESS__)
#define ORVANE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVANE_ADDRESS_SANITIZER 1
#endif
#endif

// The sanitizer reserves huge address ranges, so an address-space cap cannot be set there.
constexpr bool kMemoryLimitAvailable =
#ifdef ORVANE_ADDRESS_SANITIZER
    false;
#else
    true;
#endif

// Exit status of check() run in a child under a cap of (current size + headroom) bytes:
// 0 when check returns true, 1 when false, other values for crashes.
int runUnderMemoryLimit(size_t headroomBytes, const std::function<bool()>& check);
