/*
 * Feeds a small table text through ParseTable and RunTable into a recording set of builders, then
 * compares the record with the expected text. Each builder call adds one line to a shared list and
 * hands back a fake element whose address encodes that line's number. When the runner passes such
 * an element back as an owner or for a slot, the recorder turns it into "#n", so a wrong owner or
 * a changed order shows up as a plain text difference.
 */
#include "predefined/PTableRunner.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "predefined/PKindNames.h"
#include "predefined/intrinsics/PFuncs.h"

namespace orl {
namespace {

// Records every builder call as a line of text; each call "makes" a distinct
// element (an address into a buffer, never dereferenced).
class RecordingBuilders : public IPredefinedBuilders {
public:
    // The size of this list after a push is the new element's number, so a builder method must add
    // exactly one line, and none may be removed during a run.
    std::vector<std::string> Calls;
    // Holds the "#n" text of the element by slot number; a second store to the same slot would
    // replace the first.
    std::map<std::int16_t, std::string> Slots;

    TAbsElement* AddVar(std::string_view name, std::string_view typeName, TDirectiveSet directives,
                        bool intrinsic) override {
        return Make("var " + S(name) + ":" + S(typeName) + Dirs(directives) + Intr(intrinsic));
    }
    TAbsElement* AddConst(std::string_view name, TPascalKindOfType kind, bool intrinsic, TAbsElement* owner,
                          bool hasValue, std::string_view valueText) override {
        // A constant that has a value prints "=" even when its text is empty, which keeps it apart
        // from a constant without a value.
        return Make("const " + S(name) + " " + S(KindOfTypeName(kind)) + Owner(owner) + (hasValue ? "=" + S(valueText) : "") +
                    Intr(intrinsic));
    }
    TAbsElement* AddType(std::string_view name, TPascalKindOfType kind, bool intrinsic, int genericCount,
                         TAbsElement* nestedOuter, std::string_view baseTypeName, TPascalKindOfType baseKind) override {
        return Make("type " + S(name) + " " + S(KindOfTypeName(kind)) + "<" + std::to_string(genericCount) + ">" +
                    (nestedOuter ? " in " + NameOf(nestedOuter) : "") + " base " + S(baseTypeName) + "/" +
                    S(KindOfTypeName(baseKind)) + Intr(intrinsic));
    }
    TAbsElement* AddRootType(std::string_view name, TPascalKindOfType kind) override {
        return Make("root " + S(name) + " " + S(KindOfTypeName(kind)));
    }
    TAbsElement* AddField(std::string_view name, std::string_view typeName, TAbsElement* owner, TElementFlags scope,
                          TDirectiveSet directives) override {
        return Make("field " + S(name) + ":" + S(typeName) + Owner(owner) + " scope" +
                    std::to_string(static_cast<int>(scope)) + Dirs(directives));
    }
    TAbsElement* AddMethod(TPascalIdKind idKind, std::string_view name, TAbsElement* owner,
                           std::span<const TRowParam> params, TElementFlags scope, bool classMethod,
                           TDirectiveSet directives, std::string_view resultTypeName) override {
        return Make("method " + S(IdKindName(idKind)) + " " + S(name) + Params(params) + ":" + S(resultTypeName) + Owner(owner) +
                    " scope" + std::to_string(static_cast<int>(scope)) + (classMethod ? " class" : "") +
                    Dirs(directives));
    }
    TAbsElement* AddFunction(std::string_view name, std::span<const TRowParam> params, std::string_view resultTypeName,
                             TDirectiveSet directives, bool intrinsic) override {
        return Make("func " + S(name) + Params(params) + ":" + S(resultTypeName) + Dirs(directives) + Intr(intrinsic));
    }
    TAbsElement* AddProcedure(std::string_view name, std::span<const TRowParam> params, TDirectiveSet directives,
                              bool intrinsic) override {
        return Make("proc " + S(name) + Params(params) + Dirs(directives) + Intr(intrinsic));
    }
    // Adds no line to Calls, so slot stores do not shift the element numbers.
    void StoreSlot(std::int16_t slot, TAbsElement* element) override { Slots[slot] = NameOf(element); }

private:
    static std::string S(std::string_view s) { return std::string(s); }
    static std::string Intr(bool intrinsic) { return intrinsic ? " intr" : ""; }
    // Prints the whole set as one decimal number, so one directive more or less changes the text;
    // an empty set prints nothing.
    static std::string Dirs(TDirectiveSet d) { return d.Empty() ? "" : " dirs" + std::to_string(d.Bits()); }
    std::string Owner(TAbsElement* owner) const { return owner ? " of " + NameOf(owner) : ""; }
    // The mode stands as its enum number before the name and each parameter ends in ";". So "const
    // A: Integer = default" gives "1A:Integer=;" and the untyped "uvar X" gives "4X:;".
    static std::string Params(std::span<const TRowParam> params) {
        std::string out = "(";
        for (const TRowParam& p : params) {
            out += std::to_string(static_cast<int>(p.Mode)) + S(p.Name) + ":" + S(p.TypeName) +
                   (p.HasDefault ? "=" : "") + ";";
        }
        return out + ")";
    }
    TAbsElement* Make(std::string call) {
        // The push comes before the address is taken, so the first element lies at offset 1 and
        // numbers start at 1. The buffer must stay larger than the number of calls.
        Calls.push_back(std::move(call));
        return reinterpret_cast<TAbsElement*>(FStorage + Calls.size());
    }
    // Measures from this recorder's own buffer, so it works only for elements the same recorder
    // made. Owner and AddType test for null before they call it.
    std::string NameOf(TAbsElement* e) const {
        const auto index = reinterpret_cast<char*>(e) - FStorage;
        return "#" + std::to_string(index);  // 1-based number of the call that made it
    }
    char FStorage[4096] = {};
};

TEST(TableRunner, FeedsRowsInOrderAndResolvesOwnersToTheirElements) {
    // Owners are declared before the rows that name them. TMonitor is the third row, so both the
    // nested TSpinWait and the method Enter must come out with "#3".
    const TPredefinedTable t = ParseTable("t",
                                          "root TObject kind=ktClass\n"
                                          "method Free kind=ikClassProc () owner=TObject slot=Free\n"
                                          "type TMonitor kind=ktRecord\n"
                                          "type TSpinWait kind=ktRecord outer=TMonitor\n"
                                          "const Yield kind=ktUnknown owner=TSpinWait value=\"10\" intr\n"
                                          "field FCount :Integer owner=TSpinWait scope=private\n"
                                          "method Enter kind=ikRecordProc class (const A: Integer = default) owner=TMonitor\n"
                                          "var V :Pointer dir=platform\n"
                                          "func F (uvar X) :Boolean dir=overload intr slot=Eof_Untyped\n"
                                          "proc P ()\n"
                                          "type TMethod kind=ktRecord slot=TMethod\n");
    RecordingBuilders b;
    RunTable(t, b);
    // An entry's position, counted from 1, is its element number; a row added in the middle means
    // renumbering the "#n" texts that point past it.
    const std::vector<std::string> expected = {
        "root TObject ktClass",
        "method ikClassProc Free(): of #1 scope33",
        "type TMonitor ktRecord<0> base /ktUnknown",
        "type TSpinWait ktRecord<0> in #3 base /ktUnknown",
        "const Yield ktUnknown of #4=10 intr",
        "field FCount:Integer of #4 scope29",
        "method ikRecordProc Enter(1A:Integer=;): of #3 scope33 class",
        "var V:Pointer dirs" + std::to_string(uint64_t{1} << pdPlatform),
        "func F(4X:;):Boolean dirs" + std::to_string(uint64_t{1} << pdOverload) + " intr",
        "proc P()",
        "type TMethod ktRecord<0> base /ktUnknown",
    };
    EXPECT_EQ(b.Calls, expected);
    // Counted before the lookups below, because operator[] on a map inserts a missing key and
    // would raise the count.
    EXPECT_EQ(b.Slots.size(), 3u);
    EXPECT_EQ(b.Slots[static_cast<std::int16_t>(wrFree)], "#2");
    EXPECT_EQ(b.Slots[static_cast<std::int16_t>(wrEof_Untyped)], "#9");
    EXPECT_EQ(b.Slots[kSlotTMethod], "#11");
}

}  // namespace
}  // namespace orl
