#pragma once
// Whether this build runs under AddressSanitizer or ThreadSanitizer. Its programs reserve
// terabytes of shadow memory as address space, so a replay of them takes no address-space
// limit, and they run some twenty times slower than the optimised build.

namespace cd::test {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool sanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool sanitizedBuild = true;
#else
inline constexpr bool sanitizedBuild = false;
#endif
#else
inline constexpr bool sanitizedBuild = false;
#endif

}  // namespace cd::test
