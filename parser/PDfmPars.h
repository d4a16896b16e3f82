#pragma once
// The form-file parser: reads the text form of a unit's form file and turns
// it into form objects (the form and its components with their nesting,
// class types, the form properties the documentation shows and a record of
// every property line). Along the way it flags the members of the form class
// the form file refers to (component fields, event handlers) and the used
// units it needs. It runs on the symbol finder of the unit's source parser,
// which must stay alive during the parse.

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/GDynArr.h"
#include "foundation/Virelan.AutoStringList.h"
#include "parser/PAbsPars.h"

namespace orl {

class TDfmObject;

class TDfmParser : public TAbstractParser {
public:
    // The uses lists and status arrays belong to the unit's source module;
    // each line of a uses list has the used module's index as object.
    TDfmParser(TAnalysisGlobals& Run, TSymbolFinder* ASymbolFinder, IAutoStringList AUsesIntf,
               IAutoStringList AUsesImpl, IDynPointerArray AStatusUsesIntf, IDynPointerArray AStatusUsesImpl);

    // Parses the whole form file (its text) of the module with that index.
    // DfmName is the form file's name as syntax errors show it.
    void Parse(std::string_view Source, TModIndex AModuleIndex, std::string DfmName = std::string());

    ESyntaxError::TDetails ErrorDetails(int ErrorType) const override { return DfmSyntaxErrorDetails(ErrorType); }
    ESyntaxError::TDetails DfmSyntaxErrorDetails(int ErrorType) const;
    std::string DfmSyntaxErrorMessage(int ErrorType) const;

    // The object of depth 1 of the last parse; nullptr before one was read.
    TDfmObject* Form() const { return FForm; }

private:
    void ParseObject(TDfmObject* Parent, bool IsInherited);
    void ResolveObjectType(TDfmObject* Obj, const std::string& ClassName);
    // False when the object ends. Without First the current token begins
    // the property (it was read by the caller).
    bool ParseProperty(TDfmObject* Obj, bool& First);
    void ParseValue(TDfmObject* Obj, const std::string& Name, std::int32_t NameKey);
    bool ParseCollectionItem(TDfmObject* Parent);
    void LinkAncestorForms();

    bool IsHeadingWord(bool& IsInherited) const;
    // The current token's text continued over dots (Font.Name).
    std::string ContinueDottedName();
    // The current "(" or "[" up to its match, strings quoted, items spaced.
    std::string ReadListText(TToken Open, TToken Close, int EofError);
    void SetFormReferences(const std::string& Value);
    void SetUseStatus(TModIndex Module);
    void ReportProgress();

    std::int16_t FCurrLevel = 0;
    TDfmObject* FForm = nullptr;
    IDynPointerArray FStatusUsesImpl;
    IDynPointerArray FStatusUsesIntf;
    IAutoStringList FUsesImpl;
    IAutoStringList FUsesIntf;
    std::string FDfmName;
    std::string FText;
};

}  // namespace orl
