/*
 * Exchanges the wrapped string list, refusing null because the forwarding methods use it
 * unchecked.
 */
#include "foundation/Virelan.AutoStringList.h"

#include "foundation/Exceptions.h"

namespace orl {

std::unique_ptr<TStringList> TAutoStringList::SetSL(std::unique_ptr<TStringList> Value) {
    if (!Value) throw Exception("A reference-counted string list needs a list to wrap");
    FSL.swap(Value);
    return Value;
}

}  // namespace orl
