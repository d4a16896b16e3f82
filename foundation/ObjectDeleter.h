#pragma once
// Containers of untyped object pointers that own their items free them
// through a deleter chosen by the creator, since the pointer alone does not
// say what type to destroy.

#include <cstdint>

namespace orl {

using TObjectDeleter = void (*)(void*);

template <class T>
void DeleteObjectAs(void* P) {
    delete static_cast<T*>(P);
}

// Objects-as-integers: several lists store small numbers in their object
// slots (flags, indexes).
inline void* IntToObject(long long Value) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(Value)); }
inline long long ObjectToInt(const void* P) { return static_cast<long long>(reinterpret_cast<std::intptr_t>(P)); }

}  // namespace orl
