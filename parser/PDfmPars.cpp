/*
 * Reads the text of a form file token by token and builds a tree of form objects with their types,
 * levels, owner form and property values. Parse finds the outermost heading, ParseObject handles a
 * heading and then calls ParseProperty until the component's end, and ParseProperty goes back to
 * ParseObject for nested components or on to ParseValue for a value. The current token, FForm and
 * FCurrLevel are shared by these methods, so each has to leave the token where its caller expects
 * it. Names met on the way mark members as referenced by the form and set the status of uses
 * entries. When a file ends, also by an exception, inherited forms are linked to their ancestors
 * through an index kept for the whole run.
 */
#include "parser/PDfmPars.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <limits>
#include <unordered_map>
#include <vector>

#include "foundation/AsciiCase.h"
#include "foundation/Exceptions.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PKnownNameKeys.h"
#include "model/PObjPool.h"
#include "parser/PBasPars.h"
#include "parser/PRefRegistrator.h"
#include "parser/PSymbolFinder.h"

namespace orl {
namespace {

// The run's form objects by type, and its inherited forms still without an
// ancestor, each in the order of the run's list of form objects.
struct TFormAncestry {
    std::size_t Indexed = 0;  // the list's entries taken in
    // The first two objects of each type (a form may be the first of its own).
    std::unordered_map<const TAbsTypedElement*, std::array<TDfmObject*, 2>> ByType;
    std::vector<TDfmObject*> Waiting;
};

// Stands in as the name of a component whose heading gives only a class.
constexpr const char* kNoName = "-noname-";

bool IsStringToken(TToken Token) { return Token == toAnsiString || Token == toUnicodeString; }

// A value that begins with one of these is a syntax error in ParseValue; other tokens it does not
// know merely end the value.
bool IsValueOperator(TToken Token) {
    return Token == toDiv || Token == toMultiply || Token == toPlus || Token == toMinus || Token == toRightChevron;
}

// Puts the text in quotes and doubles those inside it, so it's becomes 'it''s' and the end of the
// string stays recognisable in a list.
std::string Quoted(const std::string& Text) {
    std::string result = "'";
    for (char c : Text) {
        result += c;
        if (c == '\'') result += '\'';
    }
    return result + "'";
}

// A decimal or hexadecimal ($) integer with an optional sign; false when it
// does not fit 64 bits.
bool ParseInteger(const std::string& Text, std::int64_t& Value) {
    // Value is written only on success, so a caller's variable keeps its content when false comes
    // back.
    std::size_t pos = 0;
    bool negative = false;
    if (pos < Text.size() && (Text[pos] == '+' || Text[pos] == '-')) negative = Text[pos++] == '-';
    int base = 10;
    if (pos < Text.size() && Text[pos] == '$') {
        base = 16;
        ++pos;
    }
    // The digits are read as an unsigned number, which has room for 2^63, the size of the lowest
    // 64-bit value. It also makes from_chars refuse a second minus sign, as in --5.
    std::uint64_t magnitude = 0;
    const char* first = Text.data() + pos;
    const char* last = Text.data() + Text.size();
    const auto [end, error] = std::from_chars(first, last, magnitude, base);
    // The whole text must be used up: 12x stops before the x and fails, and a lone $ or sign
    // leaves no digits at all.
    if (error != std::errc() || end != last || first == last) return false;
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (negative) {
        if (magnitude > kMax + 1) return false;
        // The magnitude 2^63 has no positive counterpart in 64 signed bits, so it is mapped
        // straight to the minimum instead of being converted and negated.
        Value = magnitude == kMax + 1 ? std::numeric_limits<std::int64_t>::min()
                                      : -static_cast<std::int64_t>(magnitude);
    } else {
        if (magnitude > kMax) return false;
        Value = static_cast<std::int64_t>(magnitude);
    }
    return true;
}

bool FitsInt32(std::int64_t Value) {
    return Value >= std::numeric_limits<std::int32_t>::min() && Value <= std::numeric_limits<std::int32_t>::max();
}

// Lower-casing makes the key independent of how the form file spells the word. The text is added
// when it is new, unlike the GetKey calls in SetFormReferences, which only look.
std::int32_t NameKeyOf(TAnalysisGlobals& Run, const std::string& Text) {
    return Run.StringTable().AddString(AsciiLowerCase(Text));
}

template <class T>
bool LookUpWord(TSourceRun& Run, std::int32_t Key, std::initializer_list<std::pair<TKnownName, T>> Table, T& Value) {
    // Without a match Value stays untouched and the result is false, so callers leave the property
    // unset for a word they do not know.
    for (const auto& [name, value] : Table)
        if (KnownKey(Run, name) == Key) {
            Value = value;
            return true;
        }
    return false;
}

}  // namespace

// The symbol finder and the four lists may be null; the methods test them before use and then skip
// the lookup or the status.
TDfmParser::TDfmParser(TAnalysisGlobals& Run, TSymbolFinder* ASymbolFinder, IAutoStringList AUsesIntf,
                       IAutoStringList AUsesImpl, IDynPointerArray AStatusUsesIntf, IDynPointerArray AStatusUsesImpl)
    : TAbstractParser(Run),
      FStatusUsesImpl(std::move(AStatusUsesImpl)),
      FStatusUsesIntf(std::move(AStatusUsesIntf)),
      FUsesImpl(std::move(AUsesImpl)),
      FUsesIntf(std::move(AUsesIntf)) {
    FSymbolFinder = ASymbolFinder;
}

// Resets the state of the previous form before the first token is read. Reading stops at the end
// of the text or at an end outside every component, and words before the first heading are passed
// over.
void TDfmParser::Parse(std::string_view Source, TModIndex AModuleIndex, std::string DfmName) {
    TParserContext& ctx = *FContext;
    FModIndex = AModuleIndex;
    FDfmName = std::move(DfmName);
    // The parser keeps its own copy of the text because DfmSyntaxErrorDetails quotes lines from
    // it.
    FText.assign(Source);
    StartSource(Source);
    FForm = nullptr;
    FCurrLevel = 0;
    FOldCurrLine = 0;
    if (FSymbolFinder != nullptr) FSymbolFinder->SetInDFM(true);
    ctx.SetParsingDfm(true);

    // Runs on both ways out. Without it on the failing one, the symbol finder and the context
    // would stay in form mode for whatever is parsed next, and the objects already built would not
    // reach the ancestor index now.
    auto finish = [&] {
        if (FSymbolFinder != nullptr) FSymbolFinder->SetInDFM(false);
        ctx.SetParsingDfm(false);
        ReportProgress();
        LinkAncestorForms();
    };
    try {
        GetNextToken();
        while (ctx.CurrToken() != toEndOfFile) {
            if (ctx.CurrToken() == toSymbol) {
                ReportProgress();
                bool inherited = false;
                if (IsHeadingWord(inherited)) {
                    // The level is raised by the caller and lowered by ParseObject. FForm is still
                    // null at the first heading, so the form itself gets no parent.
                    ++FCurrLevel;
                    ParseObject(FForm, inherited);
                } else if (SameTextAscii(ctx.CurrTokenString(), "end")) {
                    break;
                }
            }
            GetNextToken();
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

// Whether a word opens a component depends on the target: inline counts only above D4 and
// inherited only above D1. For lower targets ParseProperty takes the same word as a property name.
// IsInherited is set in every case, and is true only for inherited.
bool TDfmParser::IsHeadingWord(bool& IsInherited) const {
    IsInherited = false;
    if (FContext->CurrToken() != toSymbol) return false;
    const std::string& word = FContext->CurrTokenString();
    if (SameTextAscii(word, "object")) return true;
    const int target = Ordinal(Target());
    if (SameTextAscii(word, "inline")) return target > Ordinal(TCompilerVersion::D4);
    if (SameTextAscii(word, "inherited") && target > Ordinal(TCompilerVersion::D1)) {
        IsInherited = true;
        return true;
    }
    return false;
}

// Expects the heading word as the current token and FCurrLevel already raised for this component.
// On a normal return the component's own end is current, so the caller has to read on before it
// looks at the next token.
void TDfmParser::ParseObject(TDfmObject* Parent, bool IsInherited) {
    CheckNestingRoom();
    TParserContext& ctx = *FContext;
    // Every way out of a component leaves the depth of its parent.
    const std::int16_t level = FCurrLevel;
    // The destructor also runs on the early return and when a syntax error is thrown. A component
    // entered at level 2 therefore leaves level 1, whatever happened inside it.
    struct TLevelRestore {
        std::int16_t& Level;
        std::int16_t Value;
        ~TLevelRestore() { Level = Value; }
    } restore{FCurrLevel, static_cast<std::int16_t>(level - 1)};

    if (Parent != nullptr) Parent->SetIsParent(true);
    GetNextToken();
    if (ctx.CurrToken() == toEndOfFile) SyntaxError(dfm_error::EofAfterHeading);
    if (ctx.CurrToken() != toSymbol) SyntaxError(dfm_error::NoNameAfterHeading);

    const std::string firstWord = ctx.CurrTokenString();
    // The first word is taken as the name for now; only the token after it shows whether it was
    // the class instead.
    TDfmObject* obj = NewPooledDfmObject(FRun, firstWord, Location());
    FRun.AllIds().DfmObjectsList->AddId(obj);
    obj->SetIsFormInherited(IsInherited);
    obj->SetParent(Parent);
    obj->SetLevel(static_cast<std::uint16_t>(level));
    // The form at level 1 never gets an owner form here. ParseValue relies on that to tell the
    // form's own properties from those of its components.
    if (level == 1)
        FForm = obj;
    else
        obj->SetOwnerForm(FForm);

    // A heading without a name (object TClassName) must not enter the symbol
    // table under its class name, where it would hide the class.
    auto becomeNameless = [&](const std::string& ClassName) {
        obj->SetName(kNoName);
        ResolveObjectType(obj, ClassName);
    };
    auto addNamed = [&] {
        if (FSymbolFinder != nullptr) FSymbolFinder->AddSymbol(obj);
    };

    GetNextToken();
    bool first = true;
    // A colon means name and class, a bracket or another word means that only the class was given,
    // and anything else is an error.
    switch (ctx.CurrToken()) {
    case toSymbol:
        // object TClassName end: the one word of a heading is its class.
        if (SameTextAscii(ctx.CurrTokenString(), "end")) {
            becomeNameless(firstWord);
            return;
        }
        // object TClassName: the word read is the class; the token current
        // now already begins the component's body.
        becomeNameless(firstWord);
        // Makes the first ParseProperty call use the current token rather than read past it, which
        // would lose the component's first property name.
        first = false;
        break;
    case toColon:
        GetNextToken();
        if (ctx.CurrToken() != toSymbol) SyntaxError(dfm_error::NoClassAfterColon);
        addNamed();
        ResolveObjectType(obj, ctx.CurrTokenString());
        break;
    case toLeftBrack:
        // object TClassName [index]: a nameless heading with its order index.
        becomeNameless(firstWord);
        // The index is read only to get past its closing bracket; the text is dropped.
        ReadListText(toLeftBrack, toRightBrack, dfm_error::EofInBrackets);
        break;
    default:
        SyntaxError(dfm_error::BadTokenAfterName);
    }
    while (ParseProperty(obj, first)) {
    }
}

// Gives the object the type its class name stands for, then marks the field of the form's type
// that has the object's name as used by the form. The type must be set first: for the form itself,
// FForm is this very object, and its type would still be null in the test below.
void TDfmParser::ResolveObjectType(TDfmObject* Obj, const std::string& ClassName) {
    TPascalType* type = nullptr;
    const std::int32_t key = NameKeyOf(FRun, ClassName);
    if (FSymbolFinder != nullptr) {
        bool isSelf = false;
        TAbsElement* found = FSymbolFinder->FindSymbol(key, isSelf, nullptr, -1, true, false);
        if (found != nullptr && found->IsExactlyType()) type = static_cast<TPascalType*>(found);
    }
    // A class that cannot be found gets a placeholder type of unknown kind. Adding it to the
    // symbol finder lets later lookups of the same class find it, instead of making one
    // placeholder per component.
    if (type == nullptr) {
        type = NewPooledType(FRun, ClassName, UndefinedLoc, efModuleGlobal_Scope, ktUnknown);
        FRun.AllIds().TypesList->AddId(type);
        if (FSymbolFinder != nullptr) FSymbolFinder->AddSymbol(type);
    }
    Obj->SetDfmType(type);

    if (FForm == nullptr || FForm->DfmType() == nullptr) return;
    TAbsBaseElement* member = FForm->DfmType()->GetTypeMember(Obj->NameKey(), nullptr, nullptr, false, -1, false);
    if (member != nullptr && member->IsExactlyField()) member->SetFormRef(true);
}

// Joins the current word with the parts that follow it, so Font . Name becomes Font.Name. Peeking
// leaves the token after the name unread. If a dot is not followed by a word, the dot has been
// consumed and the name ends before it.
std::string TDfmParser::ContinueDottedName() {
    std::string name = FContext->CurrTokenString();
    for (;;) {
        TToken next = toNone;
        FStatementBuf->PeekNext(next);
        if (next != toDot) return name;
        GetNextToken();
        FStatementBuf->PeekNext(next);
        if (next != toSymbol) return name;
        GetNextToken();
        name += '.';
        name += FContext->CurrTokenString();
    }
}

// Reads one entry of a component or collection item and returns false only at its end. First tells
// whether a new token is needed: false means the current one is still to be handled, and it is set
// back to true once that has been used.
bool TDfmParser::ParseProperty(TDfmObject* Obj, bool& First) {
    TParserContext& ctx = *FContext;
    if (First)
        GetNextToken();
    else
        First = true;
    // A form file that stops inside a component would otherwise be read
    // at its end for ever.
    if (ctx.CurrToken() == toEndOfFile) SyntaxError(dfm_error::EofInComponent);
    if (ctx.CurrToken() != toSymbol) {
        // The order index after a full heading, as in Name: TClassName [0], arrives here and is
        // dropped.
        if (ctx.CurrToken() == toLeftBrack) ReadListText(toLeftBrack, toRightBrack, dfm_error::EofInBrackets);
        return true;
    }
    if (SameTextAscii(ctx.CurrTokenString(), "end")) return false;
    bool inherited = false;
    if (IsHeadingWord(inherited)) {
        // The nested component stops on its own end. First is true by now, so the next call reads
        // past that word and does not take it for the end of this component.
        ++FCurrLevel;
        ParseObject(Obj, inherited);
        return true;
    }

    const std::string name = ContinueDottedName();
    const std::int32_t key = NameKeyOf(FRun, name);
    GetNextToken();
    // Without an equals sign the token just read may itself matter. In "Foo end" it is the
    // component's end, and skipping it would make this component swallow the entries of its
    // parent.
    if (ctx.CurrToken() != toEquals) {
        // Nothing to record; the token read begins what follows.
        First = false;
        return true;
    }
    ParseValue(Obj, name, key);
    return true;
}

// Records the value as a line of name and value, such as Left;24, and also sets the object's own
// field for the properties known here. Collections are the exception: they add no line, and their
// items become objects. The loop runs again only after a dot; every other token ends the value by
// a return or an error.
void TDfmParser::ParseValue(TDfmObject* Obj, const std::string& Name, std::int32_t NameKey) {
    TParserContext& ctx = *FContext;
    auto isProp = [&](TKnownName Known) { return NameKey == KnownKey(FRun, Known); };
    auto addLine = [&](const std::string& Value) { Obj->PropValues().Add(Name + ";" + Value); };

    for (;;) {
        const std::string value = ReadDottedName();
        const TToken token = ctx.CurrToken();
        if (IsStringToken(token)) {
            // A long string is written as parts joined by +; the value is
            // the whole text.
            std::string text = ctx.CurrTokenString();
            // The next token is only peeked at, so the name of the following property stays
            // unread. 'Hel' + 'lo' gives Hello: the plus is consumed without adding text. An
            // equals sign counts as an operator too and has to be left alone.
            for (;;) {
                TToken next = toNone;
                FStatementBuf->PeekNext(next);
                if (!IsStringToken(next) && !IsOperatorToken(next)) break;
                if (next == toEquals) break;
                GetNextToken();
                if (IsStringToken(next)) text += ctx.CurrTokenString();
            }
            if (isProp(TKnownName::Caption))
                Obj->SetCaptionKeyCS(FRun.StringTableCS().AddString(text));
            else if (isProp(TKnownName::FontName))
                Obj->SetFontNameKeyCS(FRun.StringTableCS().AddString(text));
            else if (isProp(TKnownName::Hint))
                Obj->SetHasHint(!text.empty());
            addLine("'" + text + "'");
            return;
        }
        switch (token) {
        case toSymbol: {
            addLine(value);
            // The value may be a dotted name, which is why the whole text is passed on and not
            // just the current token.
            SetFormReferences(value);
            const std::int32_t valueKey = NameKeyOf(FRun, value);
            const bool isTrue = valueKey == KnownKey(FRun, TKnownName::True);
            const bool isFalse = valueKey == KnownKey(FRun, TKnownName::False);
            if (isTrue || isFalse) {
                if (isProp(TKnownName::ShowHint)) Obj->SetShowHint(isTrue);
                if (isProp(TKnownName::ParentShowHint)) Obj->SetParentShowHint(isTrue);
                if (isProp(TKnownName::TabStop)) Obj->SetTabStop(isTrue);
                if (isProp(TKnownName::ShowAccelChar)) Obj->SetShowAccelChar(isTrue);
            }
            if (isProp(TKnownName::FocusControl)) Obj->SetHasFocusControl(!value.empty());
            if (isProp(TKnownName::OnClick)) Obj->SetHasOnClickEvent(!value.empty());
            if (isProp(TKnownName::Name)) Obj->SetName(value);
            if (isProp(TKnownName::Action)) Obj->SetActionKey(valueKey);
            // From here on the properties apply to the form alone. Components and collection items
            // have an owner form and leave at this point.
            if (Obj->OwnerForm() != nullptr) return;
            if (isProp(TKnownName::BorderStyle)) {
                TDelphiFormBorderStyle style{};
                if (LookUpWord<TDelphiFormBorderStyle>(FRun, valueKey,
                                                       {{TKnownName::BsNone, _bsNone},
                                                        {TKnownName::BsSingle, _bsSingle},
                                                        {TKnownName::BsSizeable, _bsSizeable},
                                                        {TKnownName::BsDialog, _bsDialog},
                                                        {TKnownName::BsToolWindow, _bsToolWindow},
                                                        {TKnownName::BsSizeToolWin, _bsSizeToolWin}},
                                                       style))
                    Obj->SetBorderStyle(style);
            } else if (isProp(TKnownName::FormStyle)) {
                TDelphiFormStyle style{};
                if (LookUpWord<TDelphiFormStyle>(FRun, valueKey,
                                                 {{TKnownName::FsNormal, fsNormal},
                                                  {TKnownName::FsMDIChild, fsMDIChild},
                                                  {TKnownName::FsMDIForm, fsMDIForm},
                                                  {TKnownName::FsStayOnTop, fsStayOnTop}},
                                                 style))
                    Obj->SetFormStyle(style);
            } else if (isProp(TKnownName::Position)) {
                TDelphiFormPosition position{};
                if (LookUpWord<TDelphiFormPosition>(FRun, valueKey,
                                                    {{TKnownName::PoDesigned, poDesigned},
                                                     {TKnownName::PoDefault, poDefault},
                                                     {TKnownName::PoDefaultPosOnly, poDefaultPosOnly},
                                                     {TKnownName::PoDefaultSizeOnly, poDefaultSizeOnly},
                                                     {TKnownName::PoScreenCenter, poScreenCenter},
                                                     {TKnownName::PoDesktopCenter, poDesktopCenter},
                                                     {TKnownName::PoMainFormCenter, poMainFormCenter},
                                                     {TKnownName::PoOwnerFormCenter, poOwnerFormCenter}},
                                                    position))
                    Obj->SetPosition(position);
            }
            return;
        }
        case toInteger: {
            // The line keeps the value as written, also beyond 32 bits; the
            // 32-bit properties take only values that fit.
            addLine(value);
            if (isProp(TKnownName::Name)) Obj->SetName(ctx.CurrTokenString());
            // Runs after the line is added, so a number that is too large, such as 4294967296, is
            // still recorded but sets no field.
            std::int64_t number = 0;
            if (!ParseInteger(value, number) || !FitsInt32(number)) return;
            // The two 16-bit properties keep the low half of the number. For TabOrder = -1 the
            // mask gives 65535, which becomes -1 again as a signed 16-bit value.
            const auto v = static_cast<std::int32_t>(number);
            if (isProp(TKnownName::Left)) Obj->SetLeft(v);
            else if (isProp(TKnownName::Top)) Obj->SetTop(v);
            else if (isProp(TKnownName::Width)) Obj->SetWidth(v);
            else if (isProp(TKnownName::Height)) Obj->SetHeight(v);
            else if (isProp(TKnownName::HelpContext)) Obj->SetHelpContext(v);
            else if (isProp(TKnownName::ModalResult)) Obj->SetModalResult(v);
            else if (isProp(TKnownName::TabOrder)) Obj->SetTabOrder(static_cast<std::int16_t>(v & 0xFFFF));
            else if (isProp(TKnownName::ShortCut)) Obj->SetShortCut(static_cast<TShortCut>(v & 0xFFFF));
            return;
        }
        case toLeftPar:
            addLine(ReadListText(toLeftPar, toRightPar, dfm_error::EofInParens));
            return;
        case toLeftBrack: {
            const std::string text = ReadListText(toLeftBrack, toRightBrack, dfm_error::EofInBrackets);
            addLine(text);
            // The icons are found by searching the list's text for their words, so [biSystemMenu,
            // biHelp] sets two of them. An empty list matches none and stores 0, which differs
            // from a property that is absent and sets nothing.
            if (isProp(TKnownName::BorderIcons) && Obj->OwnerForm() == nullptr) {
                TDelphiBorderIcons icons = 0;
                for (const auto& [word, icon] : {std::pair{"biSystemMenu", biSystemMenu}, {"biMinimize", biMinimize},
                                                 {"biMaximize", biMaximize}, {"biHelp", biHelp}})
                    if (text.find(word) != std::string::npos) icons |= BorderIconsOf({icon});
                Obj->SetBorderIcons(icons);
            }
            return;
        }
        case toLeftChevron:
            // For this target a collection is rejected at its opening chevron.
            if (Target() == TCompilerVersion::BP7) SyntaxError(dfm_error::OperatorValue);
            // The items receive the component's parent as their own, which puts them beside the
            // component in the tree and not below it.
            while (ParseCollectionItem(Obj->Parent())) {
            }
            return;
        // A leading dot is skipped and the value is read again from the token after it.
        case toDot:
            continue;
        default:
            if (IsValueOperator(token)) SyntaxError(dfm_error::OperatorValue);
            return;
        }
    }
}

// Called with the opening chevron or the previous item's end as the current token. Returns false
// at the closing chevron and true after an item has been read up to its end.
bool TDfmParser::ParseCollectionItem(TDfmObject* Parent) {
    CheckNestingRoom();
    TParserContext& ctx = *FContext;
    GetNextToken();
    if (ctx.CurrToken() == toEndOfFile) SyntaxError(dfm_error::EofInCollection);
    if (ctx.CurrToken() == toRightChevron) return false;
    if (ctx.CurrToken() != toSymbol) SyntaxError(dfm_error::BadCollectionEntry);
    if (ctx.CurrStringKey() != KnownKey(FRun, TKnownName::Item)) SyntaxError(dfm_error::CollectionEntryNotItem);

    // Items do not pass through ParseObject and its level guard, so the level is put back by hand
    // below. Components nested in an item count from the item's level.
    const std::int16_t outer = FCurrLevel;
    ++FCurrLevel;
    // An item has neither name nor class, so it is not added to the list of form objects or to the
    // symbol finder here, and no type is looked up for it.
    TDfmObject* item = NewPooledDfmObject(FRun, "", Location());
    item->SetParent(Parent);
    item->SetLevel(static_cast<std::uint16_t>(FCurrLevel));
    // An item belongs to the form like its component: form-only properties
    // written on it must not count as the form's.
    item->SetOwnerForm(FForm);
    bool first = true;
    // The item's entries are read like a component's, so its values may themselves hold lists or
    // further collections.
    while (ParseProperty(item, first)) {
    }
    FCurrLevel = outer;
    return true;
}

// Expects the opening token to be current and stops on the matching closing one, returning the
// list as one line however many lines it took in the file.
std::string TDfmParser::ReadListText(TToken Open, TToken Close, int EofError) {
    TParserContext& ctx = *FContext;
    std::string text = ctx.CurrTokenString();
    int depth = 1;
    TToken prev = Open;
    for (;;) {
        GetNextToken();
        const TToken token = ctx.CurrToken();
        if (token == toEndOfFile) SyntaxError(EofError);
        // No blank goes after an opening bracket, before a closing one or a comma, or around a
        // dot. For [akLeft, akTop] only akTop, which follows a comma, gets a blank before it.
        const bool glued = prev == Open || prev == toLeftPar || prev == toLeftBrack || token == Close ||
                           token == toRightPar || token == toRightBrack || token == toComma || token == toDot ||
                           prev == toDot;
        if (!glued) text += ' ';
        text += IsStringToken(token) ? Quoted(ctx.CurrTokenString()) : ctx.CurrTokenString();
        // Only the pair asked for is counted, so a parenthesis inside square brackets does not end
        // the list, while a nested pair of the same kind is read through to its own close.
        if (token == Open) {
            ++depth;
        } else if (token == Close && --depth == 0) {
            return text;
        }
        prev = token;
    }
}

// Marks the uses entry of a module the form refers to. The interface list is searched first and a
// hit there ends the search, so an implementation entry is marked only when the interface has
// none.
void TDfmParser::SetUseStatus(TModIndex Module) {
    auto firstLineOf = [&](const IAutoStringList& Uses) {
        if (!Uses) return -1;
        const TStringList& list = Uses->SL();
        for (int i = 0; i < list.Count(); ++i)
            if (ObjectToModIndex(list.GetObject(i)) == Module) return i;
        return -1;
    };
    auto setStatus = [](const IDynPointerArray& Status, int Index, TUsesStatus Value) {
        if (!Status) return;
        while (Status->Count() <= Index) Status->Add(nullptr);
        // The status is stored in the pointer slot itself, so the slot must never be dereferenced
        // or freed. The list is first filled with nulls up to the index: for index 3 and one
        // entry, three are added.
        Status->SetListValue(Index, reinterpret_cast<void*>(static_cast<std::intptr_t>(Value)));
    };
    const int intfLine = firstLineOf(FUsesIntf);
    if (intfLine >= 0) {
        setStatus(FStatusUsesIntf, intfLine, usInterface);
        return;
    }
    const int implLine = firstLineOf(FUsesImpl);
    if (implLine >= 0) setStatus(FStatusUsesImpl, implLine, usImplementation);
}

// A plain word is looked up among the members of the form's type. Of a dotted one only the part
// before the first dot is looked up, as a symbol that may lie in another module, whose uses entry
// is then marked.
void TDfmParser::SetFormReferences(const std::string& Value) {
    const bool withForm = FForm != nullptr && FForm->DfmType() != nullptr;
    const std::size_t dot = Value.find('.');
    if (dot == std::string::npos) {
        if (!withForm) return;
        const std::int32_t key = FRun.StringTable().GetKey(AsciiLowerCase(Value));
        // A negative key means the word is not in the string table, so no member can have that
        // name and the search is spared.
        if (key < 0) return;
        if (TAbsBaseElement* member = FForm->DfmType()->GetTypeMember(key, nullptr, nullptr, false, -1, false))
            member->SetFormRef(true);
        return;
    }
    if (FSymbolFinder == nullptr) return;
    const std::int32_t key = FRun.StringTable().GetKey(AsciiLowerCase(Value.substr(0, dot)));
    if (key < 0) return;
    bool isSelf = false;
    TAbsElement* symbol = FSymbolFinder->FindSymbol(key, isSelf, nullptr, -1, true, false);
    if (symbol == nullptr) return;
    SetUseStatus(symbol->GetModuleIndex());
    // The uses status above is set even while the form has no type; the mark on the symbol is not.
    if (withForm && symbol->IsAbsBaseElement()) static_cast<TAbsBaseElement*>(symbol)->SetFormRef(true);
}

void TDfmParser::LinkAncestorForms() {
    // Every inherited form still without its ancestor is linked, whichever
    // of the two form files was parsed first, to the first other object of
    // its ancestor's type in the list. The objects are taken into the run's
    // index once, as their form file ends: an application of many forms
    // walked all of its objects after each of them.
    TFormAncestry& index = FRun.Parts().Get<TFormAncestry>();
    const auto& objects = FRun.AllIds().DfmObjectsList->Items();
    if (objects.size() < index.Indexed) index = TFormAncestry();  // (the list only grows while forms are parsed)
    // Continues where the previous form file stopped, so each list entry is taken in once.
    for (; index.Indexed < objects.size(); ++index.Indexed) {
        auto* object = ElemCast<TDfmObject>(objects[index.Indexed]);
        if (object == nullptr) continue;
        if (object->DfmType() != nullptr) {
            // Two objects are enough: a lookup leaves out at most one, the waiting form itself,
            // and then the other serves.
            std::array<TDfmObject*, 2>& first = index.ByType[static_cast<const TAbsTypedElement*>(object->DfmType())];
            if (first[0] == nullptr)
                first[0] = object;
            else if (first[1] == nullptr)
                first[1] = object;
        }
        if (object->IsForm() && object->IsFormInherited()) index.Waiting.push_back(object);
    }
    // True removes the form from the waiting list, either because it already has an ancestor or
    // because it gets one now. False keeps it, since the ancestor's form file may be parsed later.
    std::erase_if(index.Waiting, [&index](TDfmObject* form) {
        if (form->AncestorForm() != nullptr) return true;
        if (form->DfmType() == nullptr || form->DfmType()->Owner() == nullptr) return false;
        // The key is the owner of the form's type, which stands for the type it descends from.
        const auto found = index.ByType.find(form->DfmType()->Owner());
        if (found == index.ByType.end()) return false;
        TDfmObject* other = found->second[0] != form ? found->second[0] : found->second[1];
        if (other == nullptr) return false;
        form->SetAncestorForm(other);
        return true;
    });
}

void TDfmParser::ReportProgress() {
    const std::int32_t line = FContext->CurrLine();
    // A form shows where it is but adds nothing to the run's count of lines
    // parsed: that count is of source lines, and a binary form's lines are
    // those of its converted text.
    if (FRun.UpdateCounterProc) FRun.UpdateCounterProc(line + 1, 0);
    FOldCurrLine = line;
}

// Collects what an error report needs without throwing anything itself. The context counts lines
// from 0, so one is added wherever a line number is shown.
ESyntaxError::TDetails TDfmParser::DfmSyntaxErrorDetails(int ErrorType) const {
    const int line = FContext->CurrLine();
    const TSyntaxErrorEntry* entry = FindSyntaxError(TSyntaxErrorParser::Form, ErrorType);
    ESyntaxError::TDetails details;
    details.Number = ErrorType;
    // A number without an entry in the error table gets the general text.
    details.Text = entry != nullptr ? entry->Text : kFormSyntaxErrorText;
    details.Module = FModuleName;
    details.File = FDfmName;
    details.Row = line + 1;
    details.Token = FContext->CurrTokenString();
    std::string message = "\r\n\r\n";
    // The lines of the form file up to the error's line.
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Splits the text only as far as the error's line. The second condition ends the loop when the
    // line lies beyond the text; a start equal to the size is still allowed and yields the empty
    // line after a final line break.
    for (int i = 0; i <= line && start <= FText.size(); ++i) {
        std::size_t end = FText.find('\n', start);
        if (end == std::string::npos) end = FText.size();
        std::string text = FText.substr(start, end - start);
        if (!text.empty() && text.back() == '\r') text.pop_back();
        lines.push_back(std::move(text));
        start = end + 1;
    }
    message += "...\r\n";
    // The excerpt holds the error's line and up to ten before it: for line index 14 it starts at
    // index 4 and shows rows 5 to 15. Near the top of the file it starts at row 1.
    const int first = std::max(0, line - 10);
    for (int i = first; i < static_cast<int>(lines.size()); ++i) {
        char number[24];
        // Row numbers are padded to six characters so that the quoted lines stay aligned.
        std::snprintf(number, sizeof number, "%-6d", i + 1);
        message += number;
        message += lines[static_cast<std::size_t>(i)];
        message += "\r\n";
    }
    details.Detail = message + "...";
    return details;
}

std::string TDfmParser::DfmSyntaxErrorMessage(int ErrorType) const {
    return ESyntaxError::Format(DfmSyntaxErrorDetails(ErrorType));
}

}  // namespace orl
