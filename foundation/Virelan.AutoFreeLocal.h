#pragma once
// Frees an object when the last reference to its holder goes: a routine keeps
// the holder in a local so that the object goes when the routine ends, also
// on an exception.

#include <memory>

#include "foundation/ObjectDeleter.h"

namespace orl {

class TAutoFreeLocal {
public:
    TAutoFreeLocal(void* ObjToFree, TObjectDeleter Deleter) : FObjToFree(ObjToFree), FDeleter(Deleter) {}
    TAutoFreeLocal(const TAutoFreeLocal&) = delete;
    TAutoFreeLocal& operator=(const TAutoFreeLocal&) = delete;
    ~TAutoFreeLocal() {
        if (FObjToFree != nullptr && FDeleter != nullptr) FDeleter(FObjToFree);
    }

    void* GetObj() const noexcept { return FObjToFree; }
    void* Obj() const noexcept { return FObjToFree; }

private:
    void* FObjToFree;
    TObjectDeleter FDeleter;
};

using IAutoFreeLocal = std::shared_ptr<TAutoFreeLocal>;

template <class T>
IAutoFreeLocal AutoFreeLocal(T* Obj) {
    return std::make_shared<TAutoFreeLocal>(Obj, &DeleteObjectAs<T>);
}

}  // namespace orl
