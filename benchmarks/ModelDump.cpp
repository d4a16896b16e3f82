/*
 * Turns a run's model into plain text, writing straight to the caller's stream. WriteElementLists
 * walks the identifier lists through one TElementWriter, which holds the style and the stream and
 * asks the style at each field whether to write a name, a number or nothing. WriteProjectDump puts
 * the processed lines of the modules before that walk, run in the exact style, and the duplicate
 * lines and structure findings after it. The order of sections, fields and set members is fixed in
 * the code, so two dumps can be compared as text.
 */
#include "benchmarks/ModelDump.h"

#include <iterator>

#include "analysis/PRunResult.h"
#include "foundation/Virelan.StringTable.h"
#include "model/PCodElem.h"
#include "model/PDebug_Names.h"
#include "model/PIdList.h"
#include "model/PRefList.h"
#include "model/PStruct.h"

namespace orl {
namespace {

// The reference kinds and directives by ordinal, as the readable style names them.
const char* const kKindTypeNames[] = {
    "kfNone",
    "kfRead",
    "kfSafeRead",
    "kfSet",
    "kfFiller1",
    "kfFiller2",
    "kfFiller3",
    "kfFiller4",
    "kfAfterAt",
    "kfAfterAtBeforeBrackets",
    "kfInIfElse",
    "kfAlsoMemberAccess",
    "kfAsmCode",
    "kfAssignSource",
    "kfAssignTarget",
    "kfInIfMain",
    "kfBool",
    "kfClassRef",
    "kfDereferenced",
    "kfElementFollows",
    "kfForInit1",
    "kfForInit2",
    "kfImplicit",
    "kfInAnonymousCode",
    "kfInAssignLeftSide",
    "kfInBrackets",
    "kfInExcept",
    "kfInConditionalCode",
    "kfInIfCondition",
    "kfInitialized",
    "kfInLoop",
    "kfInRepeatCondition",
    "kfInWhileCondition",
    "kfIs",
    "kfCalledLocal",
    "kfCallsLocal",
    "kfNotSelf",
    "kfPropDeclaration",
    "kfCreated",
    "kfFreed",
    "kfInTypecast",
    "kfTypecasted",
    "kfConstParam",
    "kfOutParam",
    "kfUnkParam",
    "kfValParam",
    "kfVarParam",
    "kfParamHandled",
    "kfParamWinApiInfo",
    "kfInitialization",
    "kfFinalization",
    "kfSelected"
};

// Indexed by the TDirective ordinal, so an entry's position is its meaning: a new directive needs
// its name at the same place here.
const char* const kDirectiveNames[] = {
    "pdNone",
    "pdAbsolute",
    "pdAbstractMethod",
    "pdAdd",
    "pdAsmCode",
    "pdAsmMacro",
    "pdAssembler",
    "pdAutomated",
    "pdCdecl",
    "pdDefaultProp",
    "pdDefaultValue",
    "pdDelayed",
    "pdDependency",
    "pdDeprecated",
    "pdDispid",
    "pdDynamic",
    "pdExperimental",
    "pdExport",
    "pdExports",
    "pdExternal",
    "pdFar",
    "pdFinal",
    "pdForward",
    "pdImplements",
    "pdIndex",
    "pdInlineCode",
    "pdInlineMacro",
    "pdInterrupt",
    "pdLibrary",
    "pdLocal",
    "pdMessage",
    "pdName",
    "pdNear",
    "pdNewInline",
    "pdNoDefault",
    "pdNoReturn",
    "pdOperator",
    "pdOverload",
    "pdOverride",
    "pdPascal",
    "pdPlatform",
    "pdPrivate",
    "pdProtected",
    "pdPublic",
    "pdPublished",
    "pdRead",
    "pdReadonly",
    "pdRegister",
    "pdReintroduce",
    "pdRemove",
    "pdResident",
    "pdSafecall",
    "pdSealed",
    "pdStatic",
    "pdStdcall",
    "pdStored",
    "pdUnsafe",
    "pdVarargs",
    "pdVirtual",
    "pdWrite",
    "pdWriteonly"
};

// Titles of the twenty lists in field order.
const char* const kListNames[] = {
    "Constructors", "Consts", "Destructors", "DfmObjects", "FieldInstances", "Fields", "Funcs",
    "Labels", "ModuleBlocks", "Modules", "Operators", "Params", "Procs", "Props",
    "PropertyInstances", "StrucFuncs", "StrucProcs", "Types", "Vars", "ThirdPartyIds",
};

// The asserts compare counts and nothing else. A missing name stops the build, but two swapped
// names still compile and mislabel the readable dump.
static_assert(std::size(kKindTypeNames) == KindTypeCount);
static_assert(std::size(kDirectiveNames) == DirectiveCount);
static_assert(std::size(kListNames) == TIdentifierLists::Count);

void WriteLoc(std::ostream& Out, const TLoc& Loc) { Out << Loc.Module << ':' << Loc.Line; }

// One walk over the elements, with the style deciding each field's form.
class TElementWriter {
public:
    // Style and stream are kept by reference, so both must outlive the writer.
    TElementWriter(const TModelDumpStyle& Style, std::ostream& Out) : S(Style), Out(Out) {}

    // The exact style titles each list by number, even an empty one. The readable style holds the
    // title back until an element passes the filter, so a list holding nothing but predefined
    // elements leaves no trace.
    void Lists(const TIdentifierLists& Ids) {
        for (int i = 0; i < TIdentifierLists::Count; ++i) {
            bool titled = false;
            if (!S.Readable) {
                Out << "list " << i << '\n';
                titled = true;
            }
            // Null entries are skipped in both styles; the other two tests apply to the readable
            // style alone.
            for (TAbsElement* e : Ids.List(i)->Items()) {
                // The predefined environment (System, Self included) is no part of a readable dump.
                if (e == nullptr || (S.Readable && (e->PreDefined() || e->GetModuleIndex() == 1))) continue;
                if (!titled) Out << kListNames[i] << ":\n";
                titled = true;
                Element(e);
            }
        }
    }

private:
    // LocText replaces the default form whenever it is set, whichever style is chosen.
    void Loc(const TLoc& L) {
        if (S.LocText)
            Out << S.LocText(L);
        else
            WriteLoc(Out, L);
    }

    // A set by its members: "{name name}" readable, "n,n," exact.
    template <typename Has>
    void Set(int Count, Has Contains, const char* const* Names) {
        // Members come out in ordinal order. With reference kinds 1 and 3 the readable form is
        // "{kfRead kfSet}" and the exact form "1,3,"; an empty set gives "{}" or nothing at all.
        // Names is read in the readable style alone and must then have an entry for every ordinal
        // below Count.
        if (S.Readable) Out << '{';
        bool first = true;
        for (int i = 0; i < Count; ++i) {
            if (!Contains(i)) continue;
            if (S.Readable)
                Out << (first ? "" : " ") << Names[i];
            else
                Out << i << ',';
            // Cleared after the first member written, not after the first ordinal tested, so no
            // blank follows the opening brace when low ordinals are absent.
            first = false;
        }
        if (S.Readable) Out << '}';
    }

    // Writes each entry as name@line in the order the list holds them, so a changed call order
    // shows up as a difference. The line is the raw number without its module, and entries must
    // not be null.
    void Subprogs(const char* Title, const std::vector<TAbsSubprog*>& List) {
        Out << ' ' << Title << '=';
        for (TAbsSubprog* c : List) Out << c->Name() << '@' << c->DeclarationBeginsLoc().Line << ',';
    }

    // Writes one line for the element, then one further indented line per reference. The static
    // casts are unchecked, so each has to stay behind the predicate that proves the class:
    // IsAbsBaseElement, IsTyped, IsExactlyConstant or IsSubprog.
    void Element(TAbsElement* E) {
        Out << "  ";
        if (S.Readable)
            Out << ElementClassName(E->ElemClass());
        else
            Out << static_cast<int>(E->ElemClass());
        Out << ' ' << E->Name();
        if (!S.Readable) Out << " key=" << E->NameKey();
        Out << " @";
        Loc(E->DeclarationBeginsLoc());
        if (E->IsAbsBaseElement()) {
            auto* b = static_cast<TAbsBaseElement*>(E);
            if (b->PasType() != nullptr) Out << " type=" << b->PasType()->Name();
            if (E->IsTyped()) {
                // An unknown kind is still written as its number in the exact style, while the
                // readable style drops the field.
                if (!S.Readable)
                    Out << " kind=" << static_cast<int>(E->TypeKind());
                else if (E->TypeKind() != ktUnknown)
                    Out << " kind=" << KindOfTypeNames[E->TypeKind()];
            }
            // Base type, base kind and constant value belong to the readable style alone; a
            // difference in one of these does not show in an exact dump.
            if (S.Readable) {
                if (E->IsTyped()) {
                    auto* t = static_cast<TAbsTypedElement*>(E);
                    if (t->BaseType() != nullptr) Out << " base=" << t->BaseType()->Name();
                    if (t->BaseTypeKind() != ktUnknown) Out << " basekind=" << KindOfTypeNames[t->BaseTypeKind()];
                }
                if (E->IsExactlyConstant()) {
                    const auto* c = static_cast<TPascalConstant*>(E);
                    // A negative key means there is no value to look up. The key is resolved in
                    // the table the style supplies, so that table must be the one the run's
                    // constants were entered in. The text goes out unescaped, quotes included.
                    if (c->ValueKey() >= 0 && S.Values != nullptr)
                        Out << " value='" << S.Values->GetString(c->ValueKey()) << "'";
                }
            }
            if (b->Owner() != nullptr) Out << " owner=" << b->Owner()->Name();
            if (b->SubProgOwner() != nullptr) Out << " in=" << b->SubProgOwner()->Name();
        }
        if (E->IsSubprog()) {
            auto* s = static_cast<TAbsSubprog*>(E);
            Out << " code=";
            Loc(s->CodeBeginsLoc());
            Out << "..";
            Loc(s->CodeEndsLoc());
            // Zero decision points appear as "dp=0" in the exact style and are left out of the
            // readable one.
            if (!S.Readable || s->RawDecisionPoints() != 0) Out << " dp=" << s->RawDecisionPoints();
            if (!S.Readable && s->NumCalls() > 0) Subprogs("calls", s->Calls());
            if (!S.Readable && s->NumCalledBy() > 0) Subprogs("calledby", s->CalledBy());
        }
        Out << " flags=";
        Set(ElementFlagsCount, [&](int i) { return E->Flags().Has(static_cast<TElementFlags>(i)); },
            ElementFlagIdentifiers.data());
        // Flags are always written, as "{}" when a readable set is empty, whereas an empty
        // directive set drops the whole field from a readable dump.
        if (!S.Readable || !E->Directives().Empty()) {
            Out << " dirs=";
            Set(DirectiveCount, [&](int i) { return E->Directives().Has(static_cast<TDirective>(i)); },
                kDirectiveNames);
        }
        Out << '\n';
        // The element's own line is already ended here, so both early returns leave a complete
        // entry. References are reached through TAbsBaseElement, hence the test before the cast.
        if (!E->IsAbsBaseElement()) return;
        const TRefList* refs = static_cast<TAbsBaseElement*>(E)->RefsOrNull();
        if (refs == nullptr) return;
        for (const TRef& r : *refs) {
            Out << "    ref ";
            Loc(r.Loc);
            Out << ' ';
            Set(KindTypeCount, [&](int i) { return r.Kind.Has(static_cast<TKindType>(i)); }, kKindTypeNames);
            if (r.Tag1() != nullptr) Out << " tag1=" << r.Tag1()->Name();
            if (r.Tag2() != nullptr) Out << " tag2=" << r.Tag2()->Name();
            // The expression and list indexes are written in the exact style alone, so renumbering
            // them does not disturb readable expected output.
            if (!S.Readable) Out << " x" << r.Expression1 << " i" << r.IndexInList;
            Out << '\n';
        }
    }

    const TModelDumpStyle& S;
    std::ostream& Out;
};

// Writes a header with the line count, one line per processed line, then the comments. Source text
// stands between bars, which makes leading and trailing blanks visible.
void WriteLines(std::ostream& Out, const TSourceModule& M) {
    const TCodeLines& lines = M.CodeLines();
    Out << "module " << M.ModuleIndex() << ' ' << M.Name() << " lines=" << lines.Count() << '\n';
    const TCodeLineStatusArray& status = lines.StatusArray();
    for (int i = 0; i < lines.Count(); ++i) {
        Out << "  " << i << ' ' << lines.GetFileIndex(i) << ':' << lines.GetLineIndex(i) << " i" << lines.GetIndent(i)
            << " s" << (i < static_cast<int>(status.size()) ? static_cast<int>(status[i]) : -1) << " e"
            << lines.ScopedEnums(i) << " c" << lines.GetNumCommentChars(i, i) << " n" << lines.GetChars(i, i) << " |"
            << lines.GetSourceLine(i) << "|\n";
    }
    for (const TCodeComment& c : lines.Comments()) Out << "  comment " << c.Line << " |" << c.Text << "|\n";
}

// A null list writes nothing, while a list that exists but is empty still writes its title, so the
// dump tells the two apart.
void WriteLocs(std::ostream& Out, const char* Name, const ILocList& Locs) {
    if (!Locs) return;
    Out << "locs " << Name;
    for (const TLoc& l : *Locs) {
        Out << ' ';
        WriteLoc(Out, l);
    }
    Out << '\n';
}

// Null and empty differ here too: an empty array leaves its title line and no entries.
void WriteStringLocs(std::ostream& Out, const char* Name, const IStringLocArray& Locs) {
    if (!Locs) return;
    Out << "strings " << Name << '\n';
    for (int i = 0; i < Locs->Count(); ++i) {
        Out << "  ";
        WriteLoc(Out, Locs->GetLocation(i));
        Out << " |" << Locs->GetCaption(i) << "|\n";
    }
}

// The labels are literals separate from the field names. Renaming or reordering them makes new
// dumps differ from older ones although the findings are equal.
void WriteStructures(std::ostream& Out, const TCodeStructures& S) {
    WriteLocs(Out, "AbsClassCreated", S.AbsClassCreatedLoc);
    WriteLocs(Out, "AmbiguousUnitRef", S.AmbiguousUnitRefLoc);
    WriteLocs(Out, "AmbiguousWith", S.AmbiguousWithLoc);
    WriteLocs(Out, "AnomalyInterfacedForward", S.AnomalyInterfacedForward);
    WriteLocs(Out, "AnomalyMissingParams", S.AnomalyMissingParams);
    WriteLocs(Out, "BadObjCreate", S.BadObjCreate);
    WriteLocs(Out, "BoolCompare", S.BoolCompare);
    WriteLocs(Out, "DangerExits", S.DangerExits);
    WriteLocs(Out, "DangerRaises", S.DangerRaises);
    WriteLocs(Out, "EmptyBlocks", S.EmptyBlocks);
    WriteLocs(Out, "EmptyExcept", S.EmptyExcept);
    WriteLocs(Out, "EmptyFinally", S.EmptyFinally);
    WriteLocs(Out, "EmptyFor", S.EmptyFor);
    WriteLocs(Out, "EmptyIf", S.EmptyIf);
    WriteLocs(Out, "EmptyOn", S.EmptyOn);
    WriteLocs(Out, "EmptyRepeat", S.EmptyRepeat);
    WriteLocs(Out, "EmptyWhile", S.EmptyWhile);
    WriteLocs(Out, "MultiWithVariables", S.MultiWithVariables);
    WriteLocs(Out, "WithStatements", S.WithStatements);
    WriteStringLocs(Out, "ConstLitStrings", S.ConstLitStrings);
    WriteStringLocs(Out, "CodeLitNumbers", S.CodeLitNumbers);
    WriteStringLocs(Out, "CodeLitStrings", S.CodeLitStrings);
    if (S.BadCaseElements) {
        const TBadCaseElements& bad = *S.BadCaseElements;
        for (int i = 0; i < bad.Count(); ++i) {
            const TBadCaseElement& e = bad.GetElement(i);
            // Obj() is cast unchecked and used at once, so each entry must hold an element.
            Out << "badcase " << static_cast<TAbsElement*>(e.Obj())->Name();
            for (const TBadCaseLocation& l : e.BadCaseLocations()) {
                Out << ' ' << l.Caption << '@';
                WriteLoc(Out, l.Location);
            }
            Out << '\n';
        }
    }
}

}  // namespace

void WriteElementLists(const TIdentifierLists& Ids, const TModelDumpStyle& Style, std::ostream& Out) {
    TElementWriter(Style, Out).Lists(Ids);
}

// Module slots may be null and are passed over. The default style is the exact one, with locations
// as module:line.
void WriteProjectDump(const TRunResult& Run, std::ostream& Out) {
    for (int i = 0; i < Run.ModuleCount(); ++i)
        if (const TSourceModule* m = Run.Module(i)) WriteLines(Out, *m);
    WriteElementLists(Run.Ids(), TModelDumpStyle{}, Out);
    for (const TDuplicateLine& d : Run.DuplicateLines()) {
        Out << "duplicate ";
        WriteLoc(Out, d.Loc);
        Out << ' ';
        WriteLoc(Out, d.PrevLoc);
        Out << '\n';
    }
    WriteStructures(Out, Run.Structures());
}

}  // namespace orl
