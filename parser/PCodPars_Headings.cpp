// Module headings (program, library, unit), the label section and the hint
// directives written after a declared name.

#include "foundation/AsciiCase.h"
#include "foundation/UnicodeCase.h"
#include "foundation/Virelan.FileUtils.h"
#include "model/PCodElem.h"
#include "parser/PCodPars.h"
#include "parser/PParserServices.h"
#include "source/PKeyword.h"

namespace orl {

namespace {

bool IsDotted(const std::string& Name) { return Name.find('.') != std::string::npos; }

}  // namespace

// The heading spells the module's name for the messages of its parse where
// it differs from the name it was found by in letter case only.
void TCodeParser::TakeHeadingSpelling(const std::string& Name) {
    if (Name != FModuleName && SameTextUnicode(Name, FModuleName)) FModuleName = Name;
}

void TCodeParser::ParseProgramHeading() {
    TParserContext& ctx = *FContext;
    const std::string name = ReadDottedName();
    if (IsDotted(name) && Ordinal(Target()) < Ordinal(TCompilerVersion::D7))
        SyntaxError(syntax_error::DottedProgramName);
    TakeHeadingSpelling(name);
    FObjectHandler->AddModule(name, Location(), efProgram_Module);
    GetNextToken();
    for (;;) {
        switch (ctx.CurrToken()) {
        case toEndOfFile:
            SyntaxError(syntax_error::EofInProgramHeading);
        case toLeftPar:
            while (ctx.CurrToken() != toRightPar) {
                GetNextToken();
                if (ctx.CurrToken() == toEndOfFile) SyntaxError(syntax_error::EofInProgramFileList);
            }
            GetNextToken();
            break;
        case toSemicolon:
            return;
        default:
            SyntaxError(syntax_error::BadTokenAfterProgramName);
        }
    }
}

void TCodeParser::ParseLibraryHeading() {
    const std::string name = ReadDottedName();
    if (IsDotted(name) && Ordinal(Target()) < Ordinal(TCompilerVersion::D7))
        SyntaxError(syntax_error::DottedLibraryName);
    TakeHeadingSpelling(name);
    FObjectHandler->AddModule(name, Location(), efLibrary_Module);
    ExpectSemicolon();
}

void TCodeParser::ParseUnitHeading() {
    const std::string name = ReadDottedName();
    if (IsDotted(name) && Ordinal(Target()) <= Ordinal(TCompilerVersion::D6)) SyntaxError(syntax_error::DottedUnitName);
    TakeHeadingSpelling(name);
    TModule* module = FObjectHandler->AddModule(name, Location(), efUnit_Module);
    // The compiler refuses a unit whose name is not its file's, unless a uses
    // clause gave that name with the file's path; the run reads it all the
    // same, under the module it was looked for as.
    if (FReported && FSrcMod != nullptr && !SameTextUnicode(name, FSrcMod->Name()))
        if (IParserServices* services = ParserServices(FRun)) {
            const std::string path = services->Loc2Path(Location());
            if (!path.empty() && !SameTextUnicode(name, ExtractFileNameWithoutExt(path)))
                FSrcMod->AddWarning(path + "(" + std::to_string(services->Loc2RealLine(Location()) + 1) +
                                    "): unit name " + name + " does not match the file name");
        }
    GetNextToken();
    ParseHintDirectives(module);
    if (FContext->CurrToken() != toSemicolon) SyntaxError(syntax_error::UnitHeadingNotClosed);
}

void TCodeParser::ParseLabelSection() {
    TParserContext& ctx = *FContext;
    ctx.SetMajorCodeType(ctDeclaration);
    for (;;) {
        GetNextToken();
        const TToken token = ctx.CurrToken();
        if (token == toSemicolon || token == toEndOfFile) return;
        if (token == toComma) continue;
        if (token == toSymbol) {
            if (IsKeywordExceptAsInIsOn(ctx.CurrKeyword())) SyntaxError(syntax_error::ReservedWordAsLabel);
            FObjectHandler->AddLabel(Location());
        } else if (token == toInteger) {
            FObjectHandler->AddLabel(Location());
        } else {
            SyntaxError(syntax_error::BadTokenInLabelSection);
        }
    }
}

void TCodeParser::ParseHintDirectives(TAbsElement* Element) {
    TParserContext& ctx = *FContext;
    if (Ordinal(Target()) <= Ordinal(TCompilerVersion::D5)) return;
    for (;;) {
        if (ctx.CurrToken() != toSymbol) return;
        TDirective directive = pdNone;
        const TCodeKind kind =
            ctx.CurrKeyword() != sNone ? ctx.CurrKeyword() : ctx.CurrDirective();
        switch (kind) {
        case sDeprecated: directive = pdDeprecated; break;
        case sExperimental: directive = pdExperimental; break;
        case sFinal: directive = pdFinal; break;
        case sLibrary: directive = pdLibrary; break;
        case sLocal: directive = pdLocal; break;
        case sPlatform: directive = pdPlatform; break;
        case sVarArgs: directive = pdVarargs; break;
        default: return;
        }
        // deprecated may carry its message.
        if (directive == pdDeprecated) {
            TToken next = toNone;
            FStatementBuf->PeekNext(next);
            if (next == toSymbol || next == toAnsiString || next == toUnicodeString) GetNextToken();
        }
        if (Element != nullptr)
            Element->IncludeDirective(directive);
        else
            AddPendingDirective(directive);
        GetNextToken();
    }
}

}  // namespace orl
