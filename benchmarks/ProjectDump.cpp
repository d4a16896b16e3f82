/*
 * Writes a finished run as text in one fixed form, with classes, kinds, flags and directives as
 * ordinals. WriteProjectDump goes through the modules' lines first, then each identifier list by
 * number, then the duplicate lines. WriteElement handles one element together with its references,
 * and locations all go through WriteLoc. Nothing is sorted here, so a changed order in the model
 * shows up as a difference.
 */
#include "benchmarks/ProjectDump.h"

#include "analysis/PRunResult.h"
#include "model/PCodElem.h"
#include "model/PDebug_Names.h"
#include "model/PIdList.h"
#include "model/PRefList.h"

namespace orl {
namespace {

void WriteLoc(std::ostream& Out, const TLoc& Loc) { Out << Loc.Module << ':' << Loc.Line; }

void WriteLines(std::ostream& Out, const TSourceModule& M) {
    const TCodeLines& lines = M.CodeLines();
    Out << "module " << M.ModuleIndex() << ' ' << M.Name() << " lines=" << lines.Count() << '\n';
    const TCodeLineStatusArray& status = lines.StatusArray();
    for (int i = 0; i < lines.Count(); ++i) {
        // A line beyond the end of the status array gets status -1, so the array is never read
        // past its size.
        Out << "  " << i << ' ' << lines.GetFileIndex(i) << ':' << lines.GetLineIndex(i) << " i" << lines.GetIndent(i)
            << " s" << (i < static_cast<int>(status.size()) ? static_cast<int>(status[i]) : -1) << " e"
            << lines.ScopedEnums(i) << " c" << lines.GetNumCommentChars(i, i) << " n" << lines.GetChars(i, i) << " |"
            << lines.GetSourceLine(i) << "|\n";
    }
    for (const TCodeComment& c : lines.Comments()) Out << "  comment " << c.Line << " |" << c.Text << "|\n";
}

// The casts are unchecked and rely on the predicate tested just before each of them. Optional
// links such as type and owner are left out when null.
void WriteElement(std::ostream& Out, TAbsElement* E) {
    Out << "  " << static_cast<int>(E->ElemClass()) << ' ' << E->Name() << " key=" << E->NameKey() << " @";
    WriteLoc(Out, E->DeclarationBeginsLoc());
    if (E->IsAbsBaseElement()) {
        auto* b = static_cast<TAbsBaseElement*>(E);
        if (b->PasType() != nullptr) Out << " type=" << b->PasType()->Name();
        if (E->IsTyped()) Out << " kind=" << static_cast<int>(E->TypeKind());
        if (b->Owner() != nullptr) Out << " owner=" << b->Owner()->Name();
        if (b->SubProgOwner() != nullptr) Out << " in=" << b->SubProgOwner()->Name();
    }
    if (E->IsSubprog()) {
        auto* s = static_cast<TAbsSubprog*>(E);
        Out << " code=";
        WriteLoc(Out, s->CodeBeginsLoc());
        Out << "..";
        WriteLoc(Out, s->CodeEndsLoc());
        Out << " dp=" << s->RawDecisionPoints();
    }
    Out << " flags=";
    // Sets are written as ascending ordinals, each followed by a comma: members 0 and 2 give
    // "0,2,", an empty set gives nothing after the equals sign.
    for (int i = 0; i < ElementFlagsCount; ++i)
        if (E->Flags().Has(static_cast<TElementFlags>(i))) Out << i << ',';
    Out << " dirs=";
    for (int i = 0; i < DirectiveCount; ++i)
        if (E->Directives().Has(static_cast<TDirective>(i))) Out << i << ',';
    Out << '\n';
    // The element's line is complete by now, so an element without references can stop here.
    if (!E->IsAbsBaseElement()) return;
    const TRefList* refs = static_cast<TAbsBaseElement*>(E)->RefsOrNull();
    if (refs == nullptr) return;
    for (const TRef& r : *refs) {
        Out << "    ref ";
        WriteLoc(Out, r.Loc);
        Out << ' ';
        for (int i = 0; i < KindTypeCount; ++i)
            if (r.Kind.Has(static_cast<TKindType>(i))) Out << i << ',';
        if (r.Tag1 != nullptr) Out << " tag1=" << r.Tag1->Name();
        if (r.Tag2 != nullptr) Out << " tag2=" << r.Tag2->Name();
        Out << " x" << r.Expression1 << " i" << r.IndexInList << '\n';
    }
}

}  // namespace

void WriteProjectDump(const TRunResult& Run, std::ostream& Out) {
    for (int i = 0; i < Run.ModuleCount(); ++i)
        if (const TSourceModule* m = Run.Module(i)) WriteLines(Out, *m);
    const TIdentifierLists& ids = Run.Ids();
    for (int i = 0; i < TIdentifierLists::Count; ++i) {
        // The heading is written before the list is looked at, so empty lists appear as well.
        Out << "list " << i << '\n';
        for (TAbsElement* e : ids.List(i)->Items())
            if (e != nullptr) WriteElement(Out, e);
    }
    for (const TDuplicateLine& d : Run.DuplicateLines()) {
        Out << "duplicate ";
        WriteLoc(Out, d.Loc);
        Out << ' ';
        WriteLoc(Out, d.PrevLoc);
        Out << '\n';
    }
}

}  // namespace orl
