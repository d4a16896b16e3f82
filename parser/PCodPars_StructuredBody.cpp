// The body of a class, object or record: one loop over its tokens and
// words, the kind's row (PMemberSections.h) saying what each may be.

#include "foundation/AsciiCase.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "parser/PCodPars.h"
#include "parser/PMemberSections.h"
#include "source/PKeyword.h"

namespace orl {

// Runs until a token or word ends the body and leaves the next unread token to the caller. Rules
// supplies the error numbers and says what this kind of type allows; Members is false for a plain
// type, where ancestor lists, methods and properties are errors. Since SyntaxError ends the parse,
// the calls after a failed check need no else.
void TCodeParser::ParseStructuredBody(const TMemberSectionRules& Rules, TPascalType* Typ, bool Members) {
    TParserContext& ctx = *FContext;
    // Inside a class variable section (class var, or var after it).
    bool classData = false;
    // Lets the semicolon case tell "class(TBase);" from "class;".
    bool ancestorListRead = false;
    for (bool done = false; !done;) {
        // Set anew each turn. A handler that has already read up to the next token clears it, and
        // the step at the foot of the loop then leaves that token for the next turn.
        ctx.SetReadNextToken(true);
        switch (ctx.CurrToken()) {
        case toEndOfFile:
            // An error number of 0 means that this kind accepts the end of the text silently.
            if (Rules.EofError == 0) return;
            SyntaxError(Rules.EofError);
            break;  // not reached: the error ends the parse
        case toSymbol:
            if (IsKeywordExceptAsInIsOn(ctx.CurrKeyword()))
                done = ParseBodyKeyword(Rules, Typ, Members, classData);
            else
                ParseBodyName(Rules, Typ, classData);
            break;
        case toLeftPar:
            if (!Members) SyntaxError(Rules.ParenthesisInPlainError);
            ParseAncestorList(Rules.AncestorInterfaces, Typ);
            ancestorListRead = true;
            break;
        case toLeftBrack:
            if (!Rules.Attributes) SyntaxError(Rules.BadTokenError);
            ParseAttribute();
            break;
        case toSemicolon:
            if (!Rules.SemicolonEnds) SyntaxError(Rules.BadTokenError);
            EndBodyAtSemicolon(Typ, ancestorListRead);
            done = true;
            break;
        case toLeftChevron:
            if (!Rules.GenericParams) SyntaxError(Rules.BadTokenError);
            ParseGenericParams(Typ);
            break;
        case toRightChevron:
            if (!Rules.GenericParams) SyntaxError(Rules.BadTokenError);
            done = true;
            break;
        case toColon:
            if (!Rules.ColonPasses) SyntaxError(Rules.BadTokenError);
            break;
        default:
            SyntaxError(Rules.BadTokenError);
        }
        // When the body is done the current token stays where it is, so that the caller sees the
        // semicolon, chevron or word it stopped at.
        if (!done && ctx.ReadNextToken()) GetNextToken();
    }
}

// A name in the body: a visibility, "helper ... for", or fields.
void TCodeParser::ParseBodyName(const TMemberSectionRules& Rules, TPascalType* Typ, bool& ClassData) {
    TParserContext& ctx = *FContext;
    // A visibility ends a class var section, so fields after "public" belong to the instance
    // again. Other section words leave ClassData as it was.
    if (const TSectionWord word = ParseVisibility(Rules); word != TSectionWord::None) {
        if (word == TSectionWord::Visibility) ClassData = false;
        return;
    }
    // A nonzero error number marks the kinds that can be helpers.
    if (Rules.HelperWithoutForError != 0) {
        TToken next = toNone;
        const std::string nextText = FStatementBuf->PeekNext(next);
        // The word helper is not reserved, so the next token decides: "helper for" or "helper("
        // opens the helper's target, while "helper: Integer" declares a field of that name.
        if (ctx.CurrIsWord("helper") &&
            (next == toLeftPar || (next == toSymbol && SameTextAscii(nextText, "for")))) {
            ParseHelperTarget(Typ, Rules);
            return;
        }
        // A helper cannot add instance fields; names in a class var section are still accepted.
        if (Typ->IsHelper() && !ClassData) SyntaxError(Rules.FieldInHelperError);
    }
    ParseFieldDeclaration(Rules.FieldsWithoutVariantPart, Typ, ClassData);
}

// A reserved word in the body; true when it ends the body.
bool TCodeParser::ParseBodyKeyword(const TMemberSectionRules& Rules, TPascalType* Typ, bool Members,
                                   bool& ClassData) {
    TParserContext& ctx = *FContext;
    // Checks the target against the row's set when it has one, otherwise against its earliest
    // version, and closes any class var section. It runs before the section is read, so an
    // unsupported one is reported at its first word.
    const auto nestedSection = [&] {
        if (Rules.NestedTargets != nullptr)
            RequireCompilerVersionIn(*Rules.NestedTargets);
        else
            RequireCompilerVersion(Rules.NestedFrom);
        ClassData = false;
    };
    const auto method = [&](int PlainError, TPascalIdKind Kind) {
        if (!Members) SyntaxError(PlainError);
        ClassData = false;
        ParseMethodHeading(Kind, Typ);
    };
    switch (ctx.CurrKeyword()) {
    case sCase:
        if (!Rules.VariantParts) SyntaxError(Rules.BadWordError);
        ParseVariantPart(Typ);
        return false;
    case sClass:
        if (!Members) SyntaxError(Rules.ClassMemberInPlainError);
        // ClassData goes in by reference, as the word after class may open a class var section
        // that later turns of the loop must know about.
        ParseClassMemberPrefix(Rules, Typ, ClassData);
        return false;
    case sConst:
        nestedSection();
        Typ->SetHasNestedConstants(true);
        ParseConstSection(Typ);
        return false;
    case sType:
        nestedSection();
        Typ->SetHasNestedTypes(true);
        // The section leaves the word that ended it current with the read flag cleared, so the
        // loop takes up that word next.
        ParseTypeSection(Typ);
        // A nested class or record may have made itself the current type, so the outer one is put
        // back for the members that follow.
        ctx.SetCurrClassRecordType(Typ);
        return false;
    case sVar:
        RequireCompilerVersionIn(*Rules.NestedVarTargets);
        ClassData = false;
        return false;
    case sConstructor:
        method(Rules.ConstructorInPlainError, Rules.ConstructorKind);
        return false;
    case sDestructor:
        method(Rules.DestructorInPlainError, Rules.DestructorKind);
        return false;
    case sFunction:
        method(Rules.FunctionInPlainError, Rules.FunctionKind);
        return false;
    case sProcedure:
        method(Rules.ProcedureInPlainError, Rules.ProcedureKind);
        return false;
    case sProperty:
        if (!Members) SyntaxError(Rules.PropertyInPlainError);
        ClassData = false;
        ParseProperty(Typ->PasTypeKind(), Typ);
        return false;
    case sEnd:
        // Hint directives stand after the end, so the token behind it is needed first. By the time
        // the body is done that following token is current, which is why the read flag is cleared
        // below.
        GetNextToken();
        if (Rules.RecordEnd) {
            ParseRecordEnd(Typ);
        } else {
            ParseHintDirectives(Typ);
            if (Rules.SemicolonAfterEndError != 0 && ctx.CurrToken() != toSemicolon)
                SyntaxError(Rules.SemicolonAfterEndError);
        }
        ctx.SetReadNextToken(false);
        // Left until the end, when all members of the type have been read.
        if (Rules.ResolvesMethodResolutions) ResolveMethodResolutions(Typ);
        return true;
    case sOf:
        if (!Rules.ClassOf) SyntaxError(Rules.BadWordError);
        Typ->SetPasTypeKind(ktClassRef);
        // For "class of T" the owner holds the class referred to, not an ancestor.
        // ParseTypeDeclaration relies on this when it moves class references to a class declared
        // later.
        Typ->SetOwner(ParseReferencedType(ktClass, true));
        ctx.SetReadNextToken(false);
        return true;
    default:
        SyntaxError(Rules.BadWordError);
    }
    return false;
}

}  // namespace orl
