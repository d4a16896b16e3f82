#pragma once
// What the body of each kind of structured type (class, object, record)
// allows: the tokens and words its loop meets, the words that open a member
// section (visibilities) and the word "class" before a member. One loop
// reads every kind's body (TCodeParser::ParseStructuredBody), one routine
// each the visibilities and "class" (ParseVisibility, ParseClassMemberPrefix);
// the differences are these rows.

#include "model/PIdentifiers.h"
#include "source/Virelan.DelphiUtils.h"

namespace orl {

struct TMemberSectionRules {
    // Before Delphi 8 the visibility words are field names (records).
    bool VisibilityFromD8 = false;
    // "strict" not followed by "private" or "protected".
    int StrictWithoutScope = 0;
    // A section the kind does not have: 0 where it has it.
    int PublishedError = 0;
    int AutomatedError = 0;
    // "automated" is a field name, not a visibility (records).
    bool AutomatedIsName = false;
    // From Delphi 13 "noreturn" stands alone and opens nothing.
    bool NoReturnPasses = false;

    // After "class": the targets that have class variables, class
    // properties, class operators and class constructors (null: every
    // target the kind's members are allowed on).
    const TCompilerVersionSet* ClassVarTargets = nullptr;
    const TCompilerVersionSet* ClassPropertyTargets = nullptr;
    const TCompilerVersionSet* ClassOperatorTargets = nullptr;
    const TCompilerVersionSet* ClassCtorTargets = nullptr;
    TPascalIdKind ClassOperatorKind = ikClassOperator;
    // Any other word after "class" is an error (else the member's own word
    // meets it).
    bool OtherWordAfterClassIsError = true;

    // ---- The body loop. Errors are syntax error numbers; 0: none.
    // The end of the file inside the body (0: it ends the body, records).
    int EofError = 0;
    // A token or a reserved word the kind has no use for.
    int BadTokenError = 0;
    int BadWordError = 0;
    // "(" opens an ancestor list (with interfaces where allowed); in a
    // body without members (a plain record) it is this error.
    bool AncestorInterfaces = false;
    int ParenthesisInPlainError = 0;
    // "[" opens an attribute; "<" generic parameters, ">" ends the body
    // (a class named in them); ":" passes; ";" ends the body at once
    // ("TFoo = class;", "class(TBase);").
    bool Attributes = false;
    bool GenericParams = false;
    bool ColonPasses = false;
    bool SemicolonEnds = false;
    // "case" opens a variant part; "of" makes a class reference type.
    bool VariantParts = false;
    bool ClassOf = false;
    // "helper ... for" in the body (0: the kind has no helpers, the word is
    // a field name): the error without "for", the first target that has
    // them (with the error before it; 0: the error of a later compiler), and
    // the error of a field that is no class variable in a helper.
    int HelperWithoutForError = 0;
    TCompilerVersion HelpersFrom = TCompilerVersion::D8NET;
    int HelperTooEarlyError = 0;
    int FieldInHelperError = 0;
    // The first argument of ParseFieldDeclaration (no variant part in the
    // fields of classes and objects).
    bool FieldsWithoutVariantPart = true;
    // Nested const and type sections: from that target on, or (when the set
    // is given) on the targets of the set; var sections on those targets.
    TCompilerVersion NestedFrom = TCompilerVersion::D8NET;
    const TCompilerVersionSet* NestedTargets = nullptr;
    const TCompilerVersionSet* NestedVarTargets = nullptr;
    // The kinds of the routines declared with constructor, destructor,
    // function and procedure, and the errors of each (and of "class" and
    // property) in a body without members.
    TPascalIdKind ConstructorKind = ikClassConstructor;
    TPascalIdKind DestructorKind = ikClassDestructor;
    TPascalIdKind FunctionKind = ikClassFunc;
    TPascalIdKind ProcedureKind = ikClassProc;
    int ConstructorInPlainError = 0;
    int DestructorInPlainError = 0;
    int FunctionInPlainError = 0;
    int ProcedureInPlainError = 0;
    int PropertyInPlainError = 0;
    int ClassMemberInPlainError = 0;
    // After "end": the record's tail (align, absolute), or hint directives
    // and (where the error is given) the semicolon that must follow; the
    // method resolution clauses of the body are resolved there.
    bool RecordEnd = false;
    int SemicolonAfterEndError = 0;
    bool ResolvesMethodResolutions = true;
};

extern const TMemberSectionRules kClassMemberRules;
extern const TMemberSectionRules kObjectMemberRules;
extern const TMemberSectionRules kRecordMemberRules;

}  // namespace orl
