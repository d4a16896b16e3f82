#pragma once
// What the body of each kind of structured type allows of the words that
// open a member section (visibilities) and of the word "class" before a
// member. One routine reads them for every kind (TCodeParser::
// ParseVisibility, ParseClassMemberPrefix); the differences are these rows.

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
};

extern const TMemberSectionRules kClassMemberRules;
extern const TMemberSectionRules kObjectMemberRules;
extern const TMemberSectionRules kRecordMemberRules;

}  // namespace orl
