/*
 * Gives marked symbols default visibility while the engine is built; otherwise the macro is empty.
 */
#pragma once

#if defined(VELORAN_ENGINE_BUILD)
#define ENGINE_EXPORT __attribute__((visibility("default")))
#else
#define ENGINE_EXPORT
#endif
