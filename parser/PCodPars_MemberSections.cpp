// The words that open a member section of a class, object or record body:
// the visibilities, and "class" before a member. One routine for each, with
// what each kind allows in its row (PMemberSections.h).

#include "foundation/AsciiCase.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "parser/PCodPars.h"
#include "parser/PMemberSections.h"
#include "parser/PTargetSets.h"
#include "source/PKeyword.h"

namespace orl {

const TMemberSectionRules kClassMemberRules = {
    .StrictWithoutScope = syntax_error::StrictWithoutScope,
    .NoReturnPasses = true,
    .ClassVarTargets = &kFromD8,
    .ClassPropertyTargets = &kFromD8,
    .ClassOperatorTargets = &kDotNet,
    .ClassCtorTargets = &kClassCtorTargets,
    .EofError = syntax_error::EofInClass,
    .BadTokenError = syntax_error::BadTokenInClass,
    .BadWordError = syntax_error::ReservedInClass,
    .AncestorInterfaces = true,
    .Attributes = true,
    .GenericParams = true,
    .SemicolonEnds = true,
    .ClassOf = true,
    .HelperWithoutForError = syntax_error::HelperWithoutFor,
    .FieldInHelperError = syntax_error::FieldInHelper,
    .NestedVarTargets = &kFromD8,
};

const TMemberSectionRules kObjectMemberRules = {
    .StrictWithoutScope = syntax_error::StrictWithoutScope,
    .PublishedError = syntax_error::PublishedInObject,
    .AutomatedError = syntax_error::AutomatedInObject,
    .NoReturnPasses = true,
    .ClassVarTargets = &kFromD8,
    .ClassPropertyTargets = &kFromD8,
    .ClassOperatorTargets = &kDotNet,
    .ClassCtorTargets = &kClassCtorTargets,
    .EofError = syntax_error::EofInObjectType,
    .BadTokenError = syntax_error::BadTokenInObjectType,
    .BadWordError = syntax_error::BadWordInObjectType,
    .SemicolonEnds = true,
    .NestedVarTargets = &kFromD8,
    .SemicolonAfterEndError = syntax_error::NoSemicolonAfterObjectEnd,
};

namespace {
// Record operators: the .NET compiler of 2005 and everything after it.
const TCompilerVersionSet kRecordOperatorTargets = TCompilerVersionSet::Range(
    TCompilerVersion::D2005NET, static_cast<TCompilerVersion>(CompilerVersionCount - 1));
}  // namespace

const TMemberSectionRules kRecordMemberRules = {
    .VisibilityFromD8 = true,
    .StrictWithoutScope = syntax_error::StrictWithoutScopeInRecord,
    .AutomatedIsName = true,
    .ClassOperatorTargets = &kRecordOperatorTargets,
    .ClassOperatorKind = ikRecordOperator,
    .OtherWordAfterClassIsError = false,
    .BadTokenError = syntax_error::BadTokenInRecordFields,
    .BadWordError = syntax_error::BadWordInRecord,
    .AncestorInterfaces = true,
    .ParenthesisInPlainError = syntax_error::ParenthesisInPlainRecord,
    .Attributes = true,
    .ColonPasses = true,
    .VariantParts = true,
    .HelperWithoutForError = syntax_error::RecordHelperWithoutFor,
    .HelpersFrom = TCompilerVersion::D2005Win,
    .HelperTooEarlyError = syntax_error::RecordHelperTooEarly,
    .FieldInHelperError = syntax_error::FieldInRecordHelper,
    .FieldsWithoutVariantPart = false,
    .NestedTargets = &kRecordMemberTargets,
    .NestedVarTargets = &kRecordMemberTargets,
    .ConstructorKind = ikRecordConstructor,
    .DestructorKind = ikRecordDestructor,
    .FunctionKind = ikRecordFunc,
    .ProcedureKind = ikRecordProc,
    .ConstructorInPlainError = syntax_error::ConstructorInPlainRecord,
    .DestructorInPlainError = syntax_error::DestructorInPlainRecord,
    .FunctionInPlainError = syntax_error::FunctionInPlainRecord,
    .ProcedureInPlainError = syntax_error::ProcedureInPlainRecord,
    .PropertyInPlainError = syntax_error::PropertyInPlainRecord,
    .ClassMemberInPlainError = syntax_error::ClassMemberInPlainRecord,
    .RecordEnd = true,
    .ResolvesMethodResolutions = false,
};

TCodeParser::TSectionWord TCodeParser::ParseVisibility(const TMemberSectionRules& Rules) {
    TParserContext& ctx = *FContext;
    if (Rules.VisibilityFromD8 && !AtLeast(TCompilerVersion::D8NET)) return TSectionWord::None;
    // "strict private" is read at "strict"; a "private" the word stands
    // before leaves the scope as that set it.
    const auto afterStrict = [&ctx] {
        return ctx.PrevKeyword() == sStrict || ctx.PrevIsWord("strict");
    };
    switch (ctx.CurrDirective()) {
    case sPrivate:
        if (!afterStrict()) FStructScope = efPrivate_Member;
        return TSectionWord::Visibility;
    case sProtected:
        if (!afterStrict()) FStructScope = efProtected_Member;
        return TSectionWord::Visibility;
    case sPublic: FStructScope = efPublic_Member; return TSectionWord::Visibility;
    case sPublished:
        if (Rules.PublishedError != 0) SyntaxError(Rules.PublishedError);
        FStructScope = efPublished_Member;
        return TSectionWord::Visibility;
    case sAutomated:
        if (Rules.AutomatedIsName) return TSectionWord::None;
        if (Rules.AutomatedError != 0) SyntaxError(Rules.AutomatedError);
        FStructScope = efAutomated_Member;
        return TSectionWord::Visibility;
    case sStrict: {
        if (!AtLeast(TCompilerVersion::D8NET)) return TSectionWord::None;
        GetNextToken();
        const TCodeKind second = ctx.CurrDirective();
        if (second == sPrivate)
            FStructScope = efStrictPrivate_Member;
        else if (second == sProtected)
            FStructScope = efStrictProtected_Member;
        else
            SyntaxError(Rules.StrictWithoutScope);
        return TSectionWord::Visibility;
    }
    case sNoReturn:
        return Rules.NoReturnPasses && AtLeast(TCompilerVersion::D13Win32) ? TSectionWord::Passes
                                                                          : TSectionWord::None;
    default: return TSectionWord::None;
    }
}

bool TCodeParser::VisibilityEndsNestedSection() { return ParseVisibility(kClassMemberRules) != TSectionWord::None; }

void TCodeParser::ParseClassMemberPrefix(const TMemberSectionRules& Rules, TPascalType* Owner, bool& ClassData) {
    TParserContext& ctx = *FContext;
    const auto require = [this](const TCompilerVersionSet* Targets) {
        if (Targets != nullptr) RequireCompilerVersionIn(*Targets);
    };
    TToken next = toNone;
    const std::string word = FStatementBuf->PeekNext(next);
    // A class variable section lasts up to the next member of another kind.
    ClassData = false;
    if (SameTextAscii(word, "var")) {
        require(Rules.ClassVarTargets);
        ClassData = true;
        GetNextToken();
    } else if (SameTextAscii(word, "threadvar")) {
        RequireCompilerVersion(TCompilerVersion::D2010Win);
        ClassData = true;
        GetNextToken();
    } else if (SameTextAscii(word, "operator")) {
        require(Rules.ClassOperatorTargets);
        GetNextToken();
        ParseMethodHeading(Rules.ClassOperatorKind, Owner);
    } else if (SameTextAscii(word, "property")) {
        require(Rules.ClassPropertyTargets);
        ctx.PushMinorDeclType(dtClassMemberDeclaration);
    } else if (SameTextAscii(word, "constructor") || SameTextAscii(word, "destructor")) {
        require(Rules.ClassCtorTargets);
        ctx.PushMinorDeclType(dtClassMemberDeclaration);
    } else if (SameTextAscii(word, "function") || SameTextAscii(word, "procedure") ||
               !Rules.OtherWordAfterClassIsError) {
        ctx.PushMinorDeclType(dtClassMemberDeclaration);
    } else {
        SyntaxError(syntax_error::BadWordAfterClass);
    }
}

}  // namespace orl
