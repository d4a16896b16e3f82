#include "analysis/PCodUtil.h"

#include <array>
#include <utility>

#include "foundation/StringList.h"
#include "model/PCodElem.h"

namespace orl {
namespace {

// Directives with their display texts in display order; directives without
// a text are left out.
constexpr std::array<std::pair<TDirective, const char*>, 53> kDirectiveTexts{{
    {pdAbsolute, "Absolute"}, {pdAbstractMethod, "Abstract"}, {pdAssembler, "Assembler"},
    {pdAutomated, "Automated"}, {pdCdecl, "Cdecl"}, {pdDefaultProp, "Default (property)"},
    {pdDefaultValue, "Default (value)"}, {pdDeprecated, "Deprecated"}, {pdDispid, "Dispid"},
    {pdDynamic, "Dynamic"}, {pdExperimental, "Experimental"}, {pdExport, "Export"}, {pdExports, "Exports"},
    {pdExternal, "External"}, {pdFar, "Far"}, {pdFinal, "Final"}, {pdForward, "Forward"},
    {pdImplements, "Implements"}, {pdIndex, "Index"}, {pdNewInline, "Inline"}, {pdInlineCode, "Inline (code)"},
    {pdInlineMacro, "Inline (macro)"}, {pdInterrupt, "Interrupt"}, {pdLibrary, "Library"}, {pdLocal, "Local"},
    {pdMessage, "Message"}, {pdName, "Name"}, {pdNear, "Near"}, {pdNoDefault, "Nodefault"},
    {pdOperator, "Operator"}, {pdOverload, "Overload"}, {pdOverride, "Override"}, {pdPascal, "Pascal"},
    {pdPlatform, "Platform"}, {pdPrivate, "Private"}, {pdProtected, "Protected"}, {pdPublic, "Public"},
    {pdPublished, "Published"}, {pdRead, "Read"}, {pdReadonly, "Readonly"}, {pdRegister, "Register"},
    {pdReintroduce, "Reintroduce"}, {pdRemove, "Remove"}, {pdResident, "Resident"}, {pdSafecall, "Safecall"},
    {pdSealed, "Sealed"}, {pdStatic, "Static"}, {pdStdcall, "Stdcall"}, {pdStored, "Stored"},
    {pdVarargs, "Varargs"}, {pdVirtual, "Virtual"}, {pdWrite, "Write"}, {pdWriteonly, "Writeonly"},
}};

int GenericCount(const TAbsElement& Element) {
    return Element.IsAbsBaseElement() ? static_cast<const TAbsBaseElement&>(Element).NumGenericParams() : 0;
}

// The model's name of a generic element already ends in its generic part
// ("<1>" while parsing, "<T>" afterwards); that part is replaced by the arity.
void PutGenericCount(std::string& Name, int Count) {
    if (!Name.empty() && Name.back() == '>') {
        int depth = 0;
        for (std::size_t i = Name.size(); i-- > 0;) {
            if (Name[i] == '>') ++depth;
            if (Name[i] == '<' && --depth == 0) {
                Name.resize(i);
                break;
            }
        }
    }
    Name += '<';
    Name += std::to_string(Count);
    Name += '>';
}

std::string WithGenericCount(std::string Name, const TAbsElement& Element) {
    const int count = GenericCount(Element);
    if (count > 0) PutGenericCount(Name, count);
    return Name;
}

}  // namespace

void AddDirectiveNames(TStringList& List, const TAbsElement& Element) {
    const TDirectiveSet directives = Element.Directives();
    for (const auto& [directive, text] : kDirectiveTexts)
        if (directives.Has(directive)) List.Add(text);
}

void GetDirectiveNames(std::vector<std::string_view>& Names, const TAbsElement& Element) {
    Names.clear();
    const TDirectiveSet directives = Element.Directives();
    for (const auto& [directive, text] : kDirectiveTexts)
        if (directives.Has(directive)) Names.emplace_back(text);
}

std::string GetParamKindName(TElementFlags ParamKind) {
    switch (ParamKind) {
    case efValue_Param: return "ValParam";
    case efConst_Param: return "ConstParam";
    case efUntypedConst_Param: return "Untyped ConstParam";
    case efVar_Param: return "VarParam";
    case efUntypedVar_Param: return "Untyped VarParam";
    case efOut_Param: return "OutParam";
    case efUntypedOut_Param: return "Untyped OutParam";
    default: return "Unknown param";
    }
}

std::string GetElementKindName(const TAbsElement& Element) {
    switch (Element.ElemClass()) {
    case TElementClass::DfmObject: return "Control";
    case TElementClass::PascalConstant: {
        const auto& c = static_cast<const TPascalConstant&>(Element);
        if (c.TypedConstant()) return "Typed Constant";
        return c.IsResourceString() ? "Resourcestring" : "Constant";
    }
    case TElementClass::JumpLabel: return "Label";
    case TElementClass::Module: return "Module";
    case TElementClass::ModuleBlock:
        switch (static_cast<const TModuleBlock&>(Element).BlockType()) {
        case efMain_Block: return "Main Block";
        case efInit_Block: return "Initialization";
        case efFinal_Block: return "Finalization";
        default: return "";
        }
    case TElementClass::PascalType:
        switch (Element.TypeKind()) {
        case ktInterface: return "Interface";
        case ktDispInterface: return "Dispinterface";
        case ktClass: return "Class";
        default: return "Type";
        }
    case TElementClass::PascalStrucProcedure: return "Procedure";
    case TElementClass::PascalStrucFunction: return "Function";
    case TElementClass::PascalConstructor: return "Constructor";
    case TElementClass::PascalDestructor: return "Destructor";
    case TElementClass::PascalVariable: return "Variable";
    case TElementClass::PascalProperty: return "Property";
    case TElementClass::PascalField: return "Field";
    case TElementClass::PascalParameter:
        return GetParamKindName(static_cast<const TPascalParameter&>(Element).ParamType());
    case TElementClass::PascalProcedure: return "Procedure";
    case TElementClass::PascalFunction: return "Function";
    default: return "";
    }
}

std::string GetNameWithGenericCount(const TAbsElement& Element) { return WithGenericCount(Element.Name(), Element); }

std::string_view NameWithGenericCount(const TAbsElement& Element, std::string& Scratch) {
    const std::string_view name = Element.NameView(Scratch);
    const int count = GenericCount(Element);
    if (count <= 0) return name;
    // The name is in Scratch already unless it came from the element's cache.
    if (name.data() != Scratch.data()) Scratch.assign(name);
    PutGenericCount(Scratch, count);
    return Scratch;
}

std::string GetQualifiedNameWithGenericCount(const TAbsElement& Element) {
    return WithGenericCount(Element.QualifiedName(), Element);
}

std::string GetSourceDfmModeName(TSourceDfmMode Mode) {
    return Mode == TSourceDfmMode::fpFormAndCode ? "Both source and form files" : "Only source files";
}

std::string GetFilesParsedName(TFilesParsed Mode) {
    switch (Mode) {
    case TFilesParsed::fpAllFiles: return "All files";
    case TFilesParsed::fpOnlyMainFileAndRef: return "Main file and directly used";
    default: return "Only main file";
    }
}

std::string GetBomName(std::string_view Preamble) {
    auto startsWith = [&](std::string_view prefix) { return Preamble.substr(0, prefix.size()) == prefix; };
    using namespace std::string_view_literals;
    if (Preamble.empty()) return "ANSI";
    if (Preamble == "\xEF\xBB\xBF"sv) return "UTF8";
    if (Preamble == "\xFF\xFE"sv) return "Little Endian UCS-2";
    if (Preamble == "\xFE\xFF"sv) return "Big Endian UCS-2";
    if (Preamble.size() >= 4 && startsWith("\xFF\xFE\x00\x00"sv)) return "Little Endian UCS-4";
    if (Preamble.size() >= 4 && startsWith("\x00\x00\xFE\xFF"sv)) return "Big Endian UCS-4";
    return "Unknown (" + std::string(Preamble) + ")";
}

}  // namespace orl
