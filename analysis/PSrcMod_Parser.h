/*
 * Forwards the parser's questions and findings to the driver through two adapters, one for a
 * module and one for the module list, each holding nothing but a reference. The parser asks the
 * list's adapter for a module by index and receives the adapter which that module itself owns.
 * What it records there goes straight into the module's state, so nothing has to be copied back
 * after a parse.
 */
#pragma once
// The source modules and their list as the parser sees them. Used only by
// the driver's implementation, so that the layers above the driver never see
// the parser's interfaces through PSrcMod.h.

#include "analysis/PSrcMod.h"
#include "parser/PBasPars.h"
#include "parser/PParserServices.h"
#include "parser/PRefRegistrator.h"

namespace orl {

class TSourceModule::TParserView final : public IParserSourceModule {
public:
    // The module builds this view in its own initializer list, while it is still under
    // construction, so the constructor may only store the reference and must not call into the
    // module.
    explicit TParserView(TSourceModule& Module) : M(Module) {}

    TModIndex ModuleIndex() const override { return M.FModuleIndex; }
    const std::string& Name() const override { return M.FName; }
    bool CodeLoaded() const override { return M.FCodeLoaded; }
    bool ScopedEnums(TExpandedLine Line) const override { return M.ScopedEnums(Line); }
    IDynPointerArray InterfacedIds() override { return M.FInterfacedIds; }
    // Asking makes the module's parse state if there is none yet; the parser then fills the
    // module's own list through the reference.
    std::vector<TExpandedLine>& SubCodeBegins() override { return M.Parse().FSubCodeBegins; }
    std::vector<TExpandedLine>& SubCodeEnds() override { return M.Parse().FSubCodeEnds; }
    std::vector<TAbsBaseElement*>& SubWithCode() override { return M.Parse().FSubWithCode; }
    void SetEmptyInterface(bool Value) override { M.FEmptyInterface = Value; }
    bool EmptyInterface() const override { return M.FEmptyInterface; }
    void AddEmptyBlock(const TLoc& Loc) override { M.AddEmptyBlock(Loc); }
    void AddWarning(const std::string& Text) override { M.AddWarning(Text); }
    void AddAmbiguousWith(TAbsBaseElement* Obj, const TLoc& Loc) override { M.AddAmbiguousWith(Obj, Loc); }
    void AddBadCaseElement(const std::string& Name, const TLoc& Loc, TAbsBaseElement* Element) override {
        M.AddBadCaseElement(Name, Loc, Element);
    }

private:
    TSourceModule& M;
};

class TSourceModuleList::TParserView final : public IParserServices {
public:
    explicit TParserView(TSourceModuleList& List) : L(List) {}

    IParserSourceModule* GetSrcModuleByIndex(TModIndex Index) override {
        TSourceModule* m = L.GetSrcModule(Index);
        // The view belongs to the module, so the pointer is good only as long as that module
        // lives; an index that leads to no module gives null.
        return m != nullptr ? &m->ForParser() : nullptr;
    }
    TModIndex FindModuleIndex(const std::string& Name) const override { return L.FindModuleIndex(Name); }
    std::string GetModuleNameByIndex(TModIndex Index) const override { return L.GetModuleNameByIndex(Index); }
    bool ModuleIsReported(TModIndex Index) const override { return L.ModuleIsReported(Index); }
    bool LocIsReported(const TLoc& Loc) const override { return L.LocIsReported(Loc); }
    std::string Loc2Path(const TLoc& Loc) const override { return L.Loc2Path(Loc); }
    int Loc2RealLine(const TLoc& Loc) const override { return L.Loc2RealLine(Loc); }
    std::string Loc2EncodingName(const TLoc& Loc) const override { return L.Loc2EncodingName(Loc); }
    bool GetExpandedLine(const TLoc& Loc, std::string& Text) const override { return L.GetExpandedLine(Loc, Text); }

private:
    TSourceModuleList& L;
};

}  // namespace orl
