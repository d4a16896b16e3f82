#pragma once
// A T of each thread's own, made at its first use on that thread and freed
// when the thread ends, for a per-thread object with a destructor. A
// thread_local of such a type has its destructor registered with the C
// library at the thread's first use of it, and a registration the C library
// has no memory for ends the whole process ("failed to register TLS
// destructor"), however the program meant to handle memory running out.
// Here the thread's end is seen through a key of the thread library, made
// once with the object, whose use on a thread needs no memory for the first
// keys of a process and fails without ending anything for the others.
//
//   TThreadObject<std::string> Pending;   at namespace scope
//   if (std::string* P = Pending.Get()) ...  nullptr: no memory for it

#include <pthread.h>

#include <new>
#include <type_traits>

namespace orl {

template <class T>
class TThreadObject {
    // Made where no exception may leave (Get is noexcept).
    static_assert(std::is_nothrow_default_constructible_v<T>);

public:
    TThreadObject() noexcept { FKeyMade = ::pthread_key_create(&FKey, &Free) == 0; }
    // Never deleted: a thread may still end after the program's objects go.
    ~TThreadObject() = default;
    TThreadObject(const TThreadObject&) = delete;
    TThreadObject& operator=(const TThreadObject&) = delete;

    // This thread's object, made now when it has none; nullptr when there
    // is no memory for it.
    T* Get() noexcept {
        if (T* Own = Find()) return Own;
        if (!FKeyMade) return nullptr;
        T* Made = new (std::nothrow) T();
        if (Made != nullptr && ::pthread_setspecific(FKey, Made) != 0) {
            delete Made;
            Made = nullptr;
        }
        return Made;
    }
    // This thread's object when it has one already.
    T* Find() const noexcept { return FKeyMade ? static_cast<T*>(::pthread_getspecific(FKey)) : nullptr; }

private:
    static void Free(void* Object) { delete static_cast<T*>(Object); }
    pthread_key_t FKey{};
    bool FKeyMade = false;
};

}  // namespace orl
