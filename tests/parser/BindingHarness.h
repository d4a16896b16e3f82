#pragma once

// Bindings: the declaration each identifier of the code is bound to. Every
// case is a few tiny units whose lines carry markers in comments: a
// declaration's line holds {dN}, a use's line {uN}; a check says that the
// element of that name declared on the {dN} line has (or, with a leading
// "!", has not) a reference on the {uN} line; "Var.Field" names the field's
// instance in the variable declared on the {dN} line; ">Name" says that the
// routine declared on the {uN} line calls the routine of that name declared
// on the {dN} line, and "<Name" that the routine of that name declared on
// the {dN} line (the generic one, not an instance's copy) lists the routine
// declared on the {uN} line among its callers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/AsciiCase.h"
#include "model/PCodElem.h"
#include "model/PIdList.h"
#include "model/PInterfaceCalls.h"
#include "model/PRefList.h"
#include "source/PNamspac.h"
#include "tests/parser/ParserHarness.h"

namespace orl::testing_parser {
namespace {

struct TBindCheck {
    const char* Name;  // "!Name": must not be referenced there; "=Name": implemented there; ">Name": called
                       // ("!>Name": not called); "<Name": its callers
    const char* Decl;  // marker of the declaration's line
    const char* Use;   // marker of the use's line
};

struct TBindCase {
    const char* Title;
    std::vector<std::pair<const char*, const char*>> Units;  // file name, text
    const char* Main;                                         // Main.pas
    std::vector<TBindCheck> Checks;
    const char* Namespace = nullptr;  // a namespace the run knows
    TCompilerVersion Target = TCompilerVersion::D13Win32;
};

inline void PrintTo(const TBindCase& Case, std::ostream* Out) { *Out << Case.Title; }

struct TMarked {
    std::string Module;
    int Line = -1;  // zero-based
};

class TBindingRun {
public:
    // WithLookupFrom: the run's size of with statements searched through
    // their index (-1: the run's own).
    explicit TBindingRun(const TBindCase& Case, int WithLookupFrom = -1) : FRun(Case.Target) {
        if (WithLookupFrom >= 0) FRun.Globals().WithLookupFrom = WithLookupFrom;
        if (Case.Namespace != nullptr) {
            auto* handler = new TNamespaceHandler(nullptr, &FRun.Globals());
            handler->DeclaredNamespaces().Add(Case.Namespace);
            FRun.Globals().NamespaceHandler.Reset(handler, [](TNamespaceHandler* h) { delete h; });
        }
        for (const auto& [file, text] : Case.Units) {
            FRun.AddUnit(file, text);
            FTexts.emplace_back(std::string(file).substr(0, std::string(file).rfind('.')), text);
        }
        FTexts.emplace_back("Main", Case.Main);
        FRun.ParseMain("Main.pas", Case.Main);
        // As a run does once every unit is parsed.
        MoveInterfaceCallsToImplementers(FRun.Globals(), FRun.Globals().AllIds());
    }
    const std::string& Error() const { return FRun.Error(); }
    std::string Dump() const { return FRun.Dump(); }

    TMarked Find(const std::string& Marker) const {
        const std::string tag = "{" + Marker + "}";
        for (const auto& [module, text] : FTexts) {
            const auto pos = text.find(tag);
            if (pos != std::string::npos)
                return {module, static_cast<int>(std::count(text.begin(), text.begin() + pos, '\n'))};
        }
        return {};
    }
    TModIndex IndexOf(const std::string& Module) const {
        if (Module == "Main") return FRun.Parser("Main")->ModIndex();
        return FRun.FindModuleIndex(Module);
    }
    // A generic routine is named as written, without its arity (ForClass<1>).
    static bool NamedAs(const TAbsElement* E, const std::string& Name) {
        const std::string& full = E->Name();
        return SameTextAscii(full, Name) ||
               (full.size() > Name.size() && full[Name.size()] == '<' && SameTextAscii(full.substr(0, Name.size()), Name));
    }
    // Whether E, or an instance of it, has a reference on the line.
    static bool HasRefOn(const TAbsElement* E, const TLoc& Line) {
        if (!E->IsAbsBaseElement()) return false;
        const TRefList* refs = static_cast<const TAbsBaseElement*>(E)->RefsOrNull();
        if (refs == nullptr) return false;
        for (const TRef& r : *refs)
            if (r.Loc == Line) return true;
        return false;
    }
    static const TAbsElement* Origin(const TAbsElement* E) {
        if (const auto* f = ElemCast<TPascalFieldInstance>(const_cast<TAbsElement*>(E)))
            return f->StrucField() != nullptr ? static_cast<const TAbsElement*>(f->StrucField()) : E;
        if (const auto* p = ElemCast<TPascalPropertyInstance>(const_cast<TAbsElement*>(E)))
            return p->Prop() != nullptr ? static_cast<const TAbsElement*>(p->Prop()) : E;
        return E;
    }
    // Elements (and instances of them) with a reference on the line; with
    // AsInstances the instances themselves.
    std::vector<const TAbsElement*> ReferencedOn(const TLoc& Line, bool AsInstances = false) {
        std::vector<const TAbsElement*> found;
        const TIdentifierLists& ids = FRun.Globals().AllIds();
        for (int i = 0; i < TIdentifierLists::Count; ++i)
            for (TAbsElement* e : ids.List(i)->Items())
                if (e != nullptr && HasRefOn(e, Line)) found.push_back(AsInstances ? e : Origin(e));
        return found;
    }
    // "Var.Field": the field's instance in the variable declared on the line.
    static bool IsInstanceOf(const TAbsElement* E, const std::string& Var, const std::string& Field, const TLoc& VarLoc) {
        if (!E->IsExactlyFieldInstance() || !SameTextAscii(E->Name(), Field)) return false;
        const TAbsElement* owner = static_cast<const TAbsBaseElement*>(E)->Owner();
        return owner != nullptr && SameTextAscii(owner->Name(), Var) && owner->DeclarationBeginsLoc() == VarLoc;
    }
    std::string Describe(const TAbsElement* E) const {
        std::ostringstream out;
        if (E->IsAbsBaseElement() && static_cast<const TAbsBaseElement*>(E)->Owner() != nullptr)
            out << static_cast<const TAbsBaseElement*>(E)->Owner()->Name() << '.';
        out << E->Name() << '@' << LocText(E->DeclarationBeginsLoc());
        return out.str();
    }

    // Empty when the check holds, else what went wrong.
    std::string Check(const TBindCheck& C) {
        std::string name = C.Name;
        const bool negative = !name.empty() && name[0] == '!';
        const bool implemented = !name.empty() && name[0] == '=';
        const bool called = !name.empty() && name[0] == '>';
        const bool callers = !name.empty() && name[0] == '<';
        if (negative || implemented || called || callers) name.erase(0, 1);
        // "!>Name": the routine declared on {uN} does not call it.
        if (negative && !name.empty() && name[0] == '>') {
            name.erase(0, 1);
            const TMarked decl = Find(C.Decl), use = Find(C.Use);
            if (decl.Line < 0 || use.Line < 0) return "marker missing";
            const std::string calls = CheckCalled(name, {IndexOf(decl.Module), decl.Line}, {IndexOf(use.Module), use.Line});
            if (calls.empty()) return "the routine on the line of {" + std::string(C.Use) + "} calls " + name;
            return calls.find(" does not call ") != std::string::npos ? "" : calls;
        }
        const TMarked decl = Find(C.Decl), use = Find(C.Use);
        if (decl.Line < 0 || use.Line < 0) return "marker missing";
        const TLoc declLoc{IndexOf(decl.Module), decl.Line};
        const TLoc useLoc{IndexOf(use.Module), use.Line};
        if (implemented) return CheckImplemented(name, declLoc, useLoc);
        if (called) return CheckCalled(name, declLoc, useLoc);
        if (callers) return CheckCaller(name, declLoc, useLoc);
        bool declared = false, bound = false;
        const std::size_t dot = name.find('.');
        const std::vector<const TAbsElement*> onLine = ReferencedOn(useLoc, dot != std::string::npos);
        const TIdentifierLists& ids = FRun.Globals().AllIds();
        for (int i = 0; i < TIdentifierLists::Count; ++i)
            for (TAbsElement* e : ids.List(i)->Items()) {
                if (e == nullptr) continue;
                if (dot != std::string::npos ? !IsInstanceOf(e, name.substr(0, dot), name.substr(dot + 1), declLoc)
                                             : e->DeclarationBeginsLoc() != declLoc || !NamedAs(e, name))
                    continue;
                declared = true;
                if (std::find(onLine.begin(), onLine.end(), e) != onLine.end()) bound = true;
            }
        if (!declared) return name + " is not declared on the line of {" + C.Decl + "}";
        if (bound == !negative) return "";
        std::string text = name + (negative ? " is" : " is not") + " referenced on the line of {" + C.Use +
                           "}; referenced there:";
        for (const TAbsElement* e : onLine) text += " " + Describe(e);
        return text;
    }

private:
    // The routine of that name declared on DeclLoc is implemented on Line.
    std::string CheckImplemented(const std::string& Name, const TLoc& DeclLoc, const TLoc& Line) {
        const TIdentifierLists& ids = FRun.Globals().AllIds();
        for (int i = 0; i < TIdentifierLists::Count; ++i)
            for (TAbsElement* e : ids.List(i)->Items()) {
                if (e == nullptr || e->DeclarationBeginsLoc() != DeclLoc || !SameTextAscii(e->Name(), Name) ||
                    !e->IsSubprog())
                    continue;
                const TLoc at = static_cast<const TAbsSubprog*>(e)->ImplementationBeginsLoc();
                return at == Line ? "" : Name + " is implemented at " + LocText(at);
            }
        return Name + " is not declared as a routine on that line";
    }

    // The routine declared on CallerLoc lists the routine of that name
    // declared on DeclLoc among the routines it calls.
    std::string CheckCalled(const std::string& Name, const TLoc& DeclLoc, const TLoc& CallerLoc) {
        TAbsSubprog* caller = nullptr;
        std::vector<const TAbsElement*> callees;
        const TIdentifierLists& ids = FRun.Globals().AllIds();
        for (int i = 0; i < TIdentifierLists::Count; ++i)
            for (TAbsElement* e : ids.List(i)->Items()) {
                if (e == nullptr || !e->IsSubprog()) continue;
                if (e->DeclarationBeginsLoc() == CallerLoc) caller = static_cast<TAbsSubprog*>(e);
                if (e->DeclarationBeginsLoc() == DeclLoc && NamedAs(e, Name)) callees.push_back(e);
            }
        if (callees.empty()) return Name + " is not declared as a routine on that line";
        if (caller == nullptr) return "no routine is declared on the caller's line";
        std::string listed;
        if (const std::vector<TAbsSubprog*>* calls = caller->CallsOrNull())
            for (const TAbsSubprog* s : *calls) {
                if (std::find(callees.begin(), callees.end(), s) != callees.end()) return "";
                listed += " " + Describe(s);
            }
        return caller->Name() + " does not call " + Name + "; it calls:" + listed;
    }

    // The routine of that name declared on DeclLoc, itself and not a
    // generic instance's copy of it, lists the routine declared on
    // CallerLoc among its callers.
    std::string CheckCaller(const std::string& Name, const TLoc& DeclLoc, const TLoc& CallerLoc) {
        TAbsSubprog* caller = nullptr;
        TAbsSubprog* callee = nullptr;
        const TIdentifierLists& ids = FRun.Globals().AllIds();
        for (int i = 0; i < TIdentifierLists::Count; ++i)
            for (TAbsElement* e : ids.List(i)->Items()) {
                if (e == nullptr || !e->IsSubprog()) continue;
                auto* sub = static_cast<TAbsSubprog*>(e);
                if (e->DeclarationBeginsLoc() == CallerLoc && sub->BaseGenericType() == nullptr) caller = sub;
                if (e->DeclarationBeginsLoc() == DeclLoc && NamedAs(e, Name) && sub->BaseGenericType() == nullptr)
                    callee = sub;
            }
        if (callee == nullptr) return Name + " is not declared as a routine on that line";
        if (caller == nullptr) return "no routine is declared on the caller's line";
        std::string listed;
        for (const TAbsSubprog* s : callee->CalledBy()) {
            if (s == caller) return "";
            listed += " " + Describe(s);
        }
        return Name + " is not called by " + caller->Name() + "; its callers:" + listed;
    }

    TParseRun FRun;
    std::vector<std::pair<std::string, std::string>> FTexts;
};

// Runs the case and checks each of its bindings: every failed check is
// reported, with the names and markers it was about.
// Whether a unit of the case holds a with statement (the word, in any
// letter case).
inline bool HoldsWith(const TBindCase& Case) {
    const auto holds = [](std::string_view Text) {
        for (std::size_t i = Text.find_first_of("wW"); i != std::string_view::npos; i = Text.find_first_of("wW", i + 1)) {
            const auto nameChar = [](char C) { return std::isalnum(static_cast<unsigned char>(C)) != 0 || C == '_'; };
            if (i + 4 <= Text.size() && SameTextAscii(Text.substr(i, 4), "with") && (i == 0 || !nameChar(Text[i - 1])) &&
                (i + 4 == Text.size() || !nameChar(Text[i + 4])))
                return true;
        }
        return false;
    };
    if (holds(Case.Main)) return true;
    for (const auto& unit : Case.Units)
        if (holds(unit.second)) return true;
    return false;
}

inline void ExpectBindings(const TBindCase& Case) {
    TBindingRun run(Case);
    ASSERT_EQ(run.Error(), "");
    for (const TBindCheck& check : Case.Checks)
        EXPECT_EQ(run.Check(check), "") << check.Name << " {" << check.Decl << "} at {" << check.Use << "}";
    // The with statements' names bind alike when sought through the index
    // of their objects' members and object by object, however many the
    // objects.
    if (!HoldsWith(Case)) return;
    TBindingRun indexed(Case, 0), searched(Case, std::numeric_limits<int>::max());
    ASSERT_EQ(indexed.Error(), "");
    ASSERT_EQ(searched.Error(), "");
    EXPECT_EQ(indexed.Dump(), searched.Dump()) << "the with statements' index binds otherwise";
}

}  // namespace
}  // namespace orl::testing_parser
