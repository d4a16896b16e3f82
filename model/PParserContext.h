#pragma once
// What the code model asks of the parser while it registers a reference. The
// parser's context implements this interface; tests use small fakes.

#include <cstdint>

#include "model/PCodElem_Flags.h"
#include "model/PGlobals_Model.h"
#include "model/PSrcLoc.h"
#include "source/PGlobals.h"

namespace orl {

class TAbsBaseElement;
class TAbsSubprog;
class TPascalParameter;
class TPascalType;

// The context's answers that registering one reference asks for, gathered by
// one call instead of a virtual call per question.
struct TRefQuestions {
    TToken Curr = toNone;
    TToken Next = toNone;  // the next token, not consumed, without refilling
    bool InLoop = false;
    bool InAnonymousCode = false;
    bool InConditionalCode = false;
    bool InIfCondition = false;
    bool InPropertyDeclaration = false;
    bool InRepeatCondition = false;
    bool InWhileCondition = false;
    bool InSafeRef = false;
    bool AfterAt = false;
    bool InWithHeader = false;
    bool InTypedConstDeclaration = false;
    bool AfterAtBeforeBrackets = false;
    bool InForInit1 = false;
    bool InForInit2 = false;
    bool InExcept = false;
    bool InBrackets = false;
    bool InAssignmentLeft = false;
    bool InAssignmentRight = false;
    bool NextIsTrueFalse = false;
    bool InIfMain = false;
    bool InIfElse = false;

    bool operator==(const TRefQuestions&) const = default;
};

// Where a name stands: its line and which of the names of its spelling on
// that line it is (TRef.Column: from 1; 0 when not known).
struct TNamePlace {
    TLoc Loc = UndefinedLoc;
    uint16_t Column = 0;
};

class IParserContext {
public:
    virtual ~IParserContext() = default;

    virtual TToken CurrToken() const = 0;
    virtual TToken PrevToken() const = 0;
    virtual TCodeKind CurrKeyword() const = 0;
    // The next token of the statement buffer, not consumed.
    virtual TToken NextToken() const = 0;
    // The token NumAhead places after the next one (0 = the next), without
    // consuming or refilling the buffer.
    virtual TToken PeekNextTokenNoFill2(int numAhead) const = 0;
    virtual bool NextIsTrueFalse() const = 0;

    virtual TElementFlags CurrScope() const = 0;
    virtual TPascalParameter* CurrParam() const = 0;
    virtual TAbsBaseElement* LastFound() const = 0;
    virtual TAbsBaseElement* LastAssigned() const = 0;
    virtual TMajorCodeType MajorCodeType() const = 0;
    // Top of the stack of routines being parsed; nullptr outside any routine.
    virtual TAbsSubprog* CurrSubProg() const = 0;
    virtual TLoc LastIdLoc() const = 0;
    virtual void SetLastIdLoc(const TLoc& loc) = 0;
    // The place of the name a reference registered at Loc stands for: the
    // name of NameKey among those just read, else Loc, moved back to the line
    // of the last identifier read when it lies past it, with no column.
    virtual TNamePlace NamePlace(int32_t NameKey, const TLoc& Loc) const {
        (void)NameKey;
        const TLoc lastId = LastIdLoc();
        return {Loc.Line > lastId.Line ? lastId : Loc, 0};
    }
    virtual TPascalType* BottomTypecast() const = 0;
    virtual bool AnySteerType() const = 0;

    virtual bool InMinorCodeType(TMinorCodeType typ) const = 0;
    virtual bool InMinorDeclType(TMinorDeclType typ) const = 0;
    virtual bool InLoop() const = 0;
    virtual bool InConditionalCode() const = 0;
    virtual bool InIfMain() const = 0;
    virtual bool InIfElse() const = 0;
    virtual bool InAssignmentLeft() const = 0;
    virtual bool InAssignmentRight() const = 0;
    virtual int NumPendingCalls() const = 0;

    bool InAnonymousCode() const { return InMinorCodeType(mtInAnonymous); }
    bool InIfCondition() const { return InMinorCodeType(mtIfCondition); }
    bool InRepeatCondition() const { return InMinorCodeType(mtRepeatCondition); }
    bool InWhileCondition() const { return InMinorCodeType(mtWhileCondition); }
    bool InPropertyDeclaration() const {
        return InMinorDeclType(dtPropDeclaration) || InMinorDeclType(dtPropRead) ||
               InMinorDeclType(dtPropWrite) || InMinorDeclType(dtPropStored);
    }

    // Every answer of TRefQuestions; a context may give them more cheaply
    // than by asking each question in turn, as this one does.
    virtual TRefQuestions RefQuestions() const {
        TRefQuestions q;
        q.Curr = CurrToken();
        q.Next = PeekNextTokenNoFill2(0);
        q.InLoop = InLoop();
        q.InAnonymousCode = InAnonymousCode();
        q.InConditionalCode = InConditionalCode();
        q.InIfCondition = InIfCondition();
        q.InPropertyDeclaration = InPropertyDeclaration();
        q.InRepeatCondition = InRepeatCondition();
        q.InWhileCondition = InWhileCondition();
        q.InSafeRef = InMinorCodeType(mtInSafeRef);
        q.AfterAt = InMinorCodeType(mtAfterAt);
        q.InWithHeader = InMinorCodeType(mtWithHeader);
        q.InTypedConstDeclaration = InMinorDeclType(dtTypedConstDeclaration);
        q.AfterAtBeforeBrackets = InMinorCodeType(mtAfterAtBeforeBrackets);
        q.InForInit1 = InMinorCodeType(mtForInit1);
        q.InForInit2 = InMinorCodeType(mtForInit2);
        q.InExcept = InMinorCodeType(mtInExcept);
        q.InBrackets = InMinorCodeType(mtInBrackets);
        q.InAssignmentLeft = InAssignmentLeft();
        q.InAssignmentRight = InAssignmentRight();
        q.NextIsTrueFalse = NextIsTrueFalse();
        q.InIfMain = InIfMain();
        q.InIfElse = InIfElse();
        return q;
    }
};

}  // namespace orl
