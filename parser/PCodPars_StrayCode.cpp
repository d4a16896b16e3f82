// Statements at section level of a unit's implementation part. A stray end
// closes a routine before its true end, and the routine's tail (statements,
// begin ... end blocks, its own end) is then met where only declarations
// stand. Such a begin is no initialization part: the tail is read as code of
// the routine it was cut from, and the run is told where it lies, once per
// stretch of stray code and a bounded number of times per file.

#include <string>

#include "model/PCodElem.h"
#include "parser/PCodPars.h"
#include "parser/PParserServices.h"
#include "source/PKeyword.h"
#include "source/PTokBuf.h"

namespace orl {
namespace {

// Stretches named one by one in each file; the rest are counted.
constexpr int kMaxStrayWarnings = 5;

const char* const kStrayText = "statements outside any routine";

}  // namespace

void TCodeParser::NoteImplementationToken() {
    if (FStray.UnitEnded) return;  // text after the final end. is no code
    TParserContext& ctx = *FContext;
    const TToken token = ctx.CurrToken();
    // The end of the routine just read, when its parse left it current.
    const TExpandedLine closedLine = FRoutineClosedLine;
    FRoutineClosedLine = -1;
    if (closedLine >= 0 && token == toSymbol && ctx.CurrKeyword() == sEnd && ctx.CurrLine() == closedLine) return;
    const auto endStretch = [this] {
        FStray.StretchStart = UndefinedLoc;
        FStray.StretchWarned = false;
        FStray.SinceSemicolon = false;
        FStray.InUses = false;
    };
    if (token == toSemicolon) {
        FStray.SinceSemicolon = false;
        FStray.InUses = false;
        return;
    }
    if (token == toDot || token == toEndOfFile) return;
    if (token == toSymbol) switch (ctx.CurrKeyword()) {
        case sUses:
            endStretch();
            FStray.InUses = true;
            return;
        case sInitialization:
        case sFinalization:
            endStretch();
            FStray.InitSeen = true;
            return;
        case sConst:
        case sResourceString:
        case sType:
        case sVar:
        case sThreadVar:
        case sLabel:
        case sExports:
        case sProcedure:
        case sFunction:
        case sConstructor:
        case sDestructor:
        case sClass:
        case sImplementation:
            endStretch();
            return;
        case sBegin:
            return;  // the block tells (ParseStrayBlock)
        case sEnd: {
            TToken next = toNone;
            FStatementBuf->PeekNext(next);
            if (next == toDot) {
                FStray.UnitEnded = true;
                return;
            }
            // The true end of a routine cut short, or one too many.
            NoteStrayCode(Location());
            FStray.SinceSemicolon = true;
            return;
        }
        default:
            break;
        }
    if (FStray.InUses) return;
    if (FStray.StretchStart.Line < 0) FStray.StretchStart = Location();
    FStray.SinceSemicolon = true;
}

bool TCodeParser::ParseStrayBlock() {
    // A begin right after a declaration is the unit's initialization when
    // its end ends the unit; one after other stray tokens (if X then begin),
    // after the unit's initialization part or followed by more is not.
    if (!FStray.SinceSemicolon && !FStray.InitSeen && FStatementBuf->BlockEndIsFollowedByDot()) return false;
    TParserContext& ctx = *FContext;
    NoteStrayCode(Location());
    TAbsSubprog* tail = FLastClosedRoutine;
    if (tail == nullptr) {
        // No routine to give it to: its tokens are passed over.
        int depth = 0;
        for (;;) {
            if (ctx.CurrToken() == toEndOfFile) return true;
            if (ctx.CurrToken() == toSymbol) {
                if (OpensBlockClosedByEnd(ctx.CurrKeyword())) ++depth;
                if (ctx.CurrKeyword() == sEnd && --depth <= 0) return true;
            }
            GetNextToken();
        }
    }
    ctx.SetMajorCodeType(ctCode);
    ctx.ClearMinorCodeTypeStack();
    const bool inMethod = tail->GetTheClassScope() != efNone;
    if (inMethod) ctx.PushMinorCodeType(mtInMethod);
    PushSubProg(tail, false);
    GetNextToken();
    ctx.SetReadNextToken(false);
    if (ctx.CurrKeyword() != sEnd)
        while (ParseStatement()) {
        }
    PopSubProg(true);
    if (inMethod) ctx.PopMinorCodeType(mtInMethod);
    return true;
}

void TCodeParser::NoteUnitBlockClosed() {
    FStray.InitSeen = true;
    TToken next = toNone;
    FStatementBuf->PeekNext(next);
    if (next == toDot) FStray.UnitEnded = true;
}

void TCodeParser::NoteStrayCode(const TLoc& At) {
    if (FStray.StretchWarned) return;
    FStray.StretchWarned = true;
    ++FStray.Stretches;
    if (!FReported || static_cast<int>(FStray.Warnings.size()) >= kMaxStrayWarnings) return;
    const TLoc where = FStray.StretchStart.Line >= 0 ? FStray.StretchStart : At;
    IParserServices* services = ParserServices(FRun);
    const std::string path = services != nullptr ? services->Loc2Path(where) : FModuleName;
    const int line = (services != nullptr ? services->Loc2RealLine(where) : where.Line) + 1;
    FStray.Warnings.push_back(path + "(" + std::to_string(line) + "): " + kStrayText);
}

void TCodeParser::ImplementationDone() {
    if (FReported && FSrcMod != nullptr) {
        for (const std::string& w : FStray.Warnings) FSrcMod->AddWarning(w);
        const int more = FStray.Stretches - static_cast<int>(FStray.Warnings.size());
        if (more > 0)
            FSrcMod->AddWarning(std::to_string(more) + " more stretches of " + kStrayText + " in unit " +
                                FModuleName);
    }
    FStray = TStrayCode{};
}

}  // namespace orl
