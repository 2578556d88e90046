// XXH3 at the widest vector unit the processor has: on x86 the library picks SSE2, AVX2
// or AVX-512 at run time (the same hashes at two to three times the pace of SSE2 alone);
// elsewhere its portable functions.
#pragma once

#if defined(__x86_64__) || defined(__i386__)
#include <xxh_x86dispatch.h>
#else
#include <xxhash.h>
#endif
