#pragma once
// MORV_UNDER_ASAN is 1 in a build with the address sanitizer, which takes some
// signals and the address space for itself.
#if defined(__SANITIZE_ADDRESS__)
#define MORV_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MORV_UNDER_ASAN 1
#endif
#endif
